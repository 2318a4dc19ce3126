// Las palabras del actualizador en español: las mismas claves que web/words.js, tratando de usted.
export default {
  titleProduct: 'Actualización del firmware',
  titleConvert: '1. Convertir un firmware',
  titleCheck: '2. Comprobar una carga',
  titleSend: '3. Enviar al dispositivo',
  titleUpdate: 'Conectar y actualizar',
  titleDetails: 'Detalles',
  titleHelp: '¿Problemas al enviar? Pruebe la interfaz MIDI',
  titleTest: 'Pruebe primero la interfaz',
  labelVersion: 'Versión del firmware',
  labelHexFile: 'Archivo HEX del firmware (elíjalo o suéltelo en este cuadro)',
  labelSyxFile: 'Archivo de carga (.syx; elíjalo o suéltelo con su firmware en este cuadro)',
  labelCheckHexFile: 'Su firmware (.hex, opcional)',
  labelPort: 'Salida MIDI',
  labelInputPort: 'Entrada MIDI (la de la misma interfaz)',
  labelMessages: 'Mensajes, tal como los muestra el comando ferrolet',
  labelMap: 'Mapa de bloques',
  labelReport: 'Informe, tal como lo muestra ferrolet-check',
  labelTestReport: 'Lo que volvió en la prueba de la interfaz',
  labelPageReport: 'Informe del último envío o prueba',
  toSend: 'Para enviar:',
  stop: 'Detener',
  findPorts: 'Buscar puertos MIDI',
  send: 'Enviar',
  cancel: 'Cancelar',
  testInterface: 'Probar la interfaz',
  copyReport: 'Copiar informe',
  testExplained: 'Conecte el MIDI OUT de la interfaz a su propio MIDI IN, elija esa entrada y pruebe: las tramas salen y ' +
    'deben volver sin cambios. Si no es así, la prueba busca una pausa más larga que funcione y la ajusta para el envío.',
  sendWithTool: 'Para actualizar sin Web MIDI, descargue la carga y envíe el archivo .syx al dispositivo con una herramienta SysEx.',
  downloadNothing: 'Descargar la carga',
  download: 'Descargar {name}',
  updateTo: 'Actualizar el {product} a {version}',
  update: 'Actualizar el {product}',
  sendFile: 'Enviar {name}',
  version: 'Firmware {version}',
  failureFile: 'Esta página se abrió desde un archivo, y los navegadores no la ejecutan desde ahí. Ábrala en su lugar a ' +
    'través de un servidor web: ejecute bash scripts/web.sh y visite http://127.0.0.1:8000, o copie los archivos de la ' +
    'página en cualquier alojamiento web estático.',
  failureLoad: 'No se pudo cargar el convertidor, así que esta página no puede convertir, comprobar ni enviar. Vuelva a ' +
    'cargar la página; si no sirve, la página está incompleta en este servidor (también debe servirse su ferrolet.wasm, ' +
    'como application/wasm).',
  failureCrash: 'El convertidor se detuvo con un error, así que este archivo no se procesó. Vuelva a cargar la página e ' +
    'inténtelo de nuevo. El error: {error}',
  wordsUnusable: 'No se pudo leer el archivo de textos {url}, así que el actualizador usa sus propios textos.',
  converted: { one: 'Convertido: {count} bloque de datos, {bytes} bytes, listo para descargar o enviar.',
    other: 'Convertido: {count} bloques de datos, {bytes} bytes, listo para descargar o enviar.' },
  badName: 'Rechazado: el nombre del archivo necesita una extensión de tres caracteres, como firmware.hex.',
  unreadable: 'Rechazado: no se pudo leer el archivo. Vuelva a elegirlo; si está en una unidad extraíble o en una carpeta ' +
    'de red, cópielo antes a este ordenador.',
  lowestNotZero: 'Rechazado: los datos del firmware no empiezan en la dirección 0.',
  readErrors: 'Rechazado: el archivo HEX tiene errores; los mensajes de abajo los nombran uno a uno.',
  beyondMemory: 'Rechazado: el firmware no cabe en los {kb} KB de memoria de programa.',
  nothingBuilt: 'Rechazado: no se pudo crear ninguna carga.',
  hexEmpty: '{name} está vacío: elija el archivo HEX del firmware (.hex).',
  hexIsUpload: '{name} es una carga (.syx), no un archivo HEX: compruébela en el cuadro 2 y envíela desde allí.',
  hexIsOther: "{name} no parece un archivo HEX (sus registros empezarían por ':'): elija el archivo .hex del firmware.",
  moreFaults: '... y {count} más',
  notAnUpload: 'No es una carga: es un archivo HEX.',
  validWithFirmware: 'Válida: la carga está completa y contiene exactamente este firmware.',
  valid: 'Válida: cada trama, CRC y número de bloque es correcto.',
  invalidWithFirmware: 'No es este firmware, o la carga está dañada: vea el informe.',
  invalid: 'No válida: la carga está dañada; no la envíe.',
  syxEmpty: '{name} está vacío: elija un archivo de carga (.syx).',
  syxIsHex: '{name} es un archivo HEX, no una carga: conviértalo en el cuadro 1 y descargue o envíe la carga desde allí.',
  nothingToSend: 'convierta primero un firmware o compruebe una carga.',
  offerConverted: '{name} (convertido, {bytes} bytes)',
  offerChecked: '{name} (comprobado, {bytes} bytes)',
  offerBeingSent: '{name} (enviándose, {bytes} bytes)',
  heldPublished: '{name} coincide con el SHA-256 que publicó su fabricante.',
  heldFirmware: 'Esta página contiene el firmware {name}.',
  heldUpload: 'Esta página contiene la carga {name}.',
  keptFirmware: '{line} Se guardó en su última visita: ahora no se puede acceder a la red, así que puede haberse publicado ' +
    'un firmware más reciente desde entonces.',
  keptUpload: '{line} Se guardó en su última visita: ahora no se puede acceder a la red, así que puede haberse publicado ' +
    'una carga más reciente desde entonces.',
  heldSha: 'SHA-256 de {name}: {sha256}',
  heldRefusedHex: 'El archivo {name} publicado aquí no se puede enviar: el convertidor lo rechazó (Detalles dice por qué). ' +
    'Avise al fabricante del sitio.',
  heldRefusedSyx: 'El archivo {name} publicado aquí no se puede enviar: la comprobación lo rechazó (Detalles dice por qué). ' +
    'Avise al fabricante del sitio.',
  heldMismatch: 'El firmware {name} no es el que nombra la lista de firmwares de esta página: su SHA-256 es {got}, la ' +
    'lista indica {wanted}. Quizá el sitio esté copiado solo en parte, o el archivo sea de una versión anterior, así que no ' +
    'se ofrece nada. Vuelva a cargar la página; si sigue igual, avise al fabricante del sitio o elija usted el archivo del firmware.',
  listUnusable: 'La lista de firmwares {url} {what}, así que esta página no ofrece firmware propio. Elija usted el archivo ' +
    'del firmware o avise al fabricante del sitio.',
  listNetwork: 'no se pudo obtener: no se puede acceder a la red',
  listStatus: 'no se pudo obtener: el servidor respondió {status}',
  listNotJson: 'no es JSON',
  listNotObject: 'no es un objeto JSON',
  listMissing: 'no tiene "{at}"',
  listWrong: 'tiene un "{at}" que no es {want}',
  wantObject: 'un objeto',
  wantText: 'un texto',
  wantList: 'una lista de al menos un firmware',
  wantSha256: '64 dígitos hexadecimales en minúscula',
  heldMissingNetwork: 'Esta página contiene el firmware {name}, pero no se pudo obtener: no se puede acceder a la red. ' +
    'Vuelva a cargar la página cuando se pueda, o elija usted el archivo del firmware.',
  heldMissingStatus: 'Esta página contiene el firmware {name}, pero no se pudo obtener: el servidor respondió {status}. ' +
    'Quizá el sitio esté copiado solo en parte. Vuelva a cargar la página; si sigue igual, avise al fabricante del sitio o ' +
    'elija usted el archivo del firmware.',
  outdated: 'Aquí se ha publicado una versión más reciente de esta página (un firmware nuevo o una nueva versión de ' +
    'ferrolet), así que esta ya no ofrece nada para descargar ni enviar. Vuelva a cargar la página para usar la nueva.',
  reading: 'Leyendo {name}: {read} de {size} bytes',
  readingStopped: 'Se dejó de leer {name}. Vuelva a elegir el archivo para empezar de nuevo.',
  readingStalled: 'La lectura de {name} dejó de avanzar, así que se terminó. Vuelva a elegir el archivo; si está en una ' +
    'unidad extraíble o en una carpeta de red, cópielo antes a este ordenador.',
  pauseLabel: 'Pausa adicional entre tramas, en milisegundos (0 a {max}; más para receptores lentos)',
  midiMissingSafari: 'Safari no tiene Web MIDI, así que esta página no puede enviar desde él. Convertir y descargar siguen ' +
    'funcionando: envíe el archivo .syx con una herramienta SysEx, o abra esta página en Chrome, Edge o Firefox.',
  midiMissing: 'Este navegador no puede enviar MIDI (no tiene Web MIDI). Convertir y descargar siguen funcionando: envíe ' +
    'el archivo .syx con una herramienta SysEx, o abra esta página en un navegador con Web MIDI.',
  midiRefusedFirefox: 'Firefox no permitió MIDI para esta página, así que no puede enviar. Pulse de nuevo Buscar puertos ' +
    'MIDI y permítalo cuando Firefox pregunte (Firefox añade para ello un pequeño complemento de permiso del sitio), o ' +
    'permita MIDI para este sitio en Ajustes, Privacidad y seguridad, Permisos. Convertir y descargar siguen funcionando.',
  midiRefused: 'No se permitió el acceso MIDI con SysEx, así que la página no puede enviar. Convertir y descargar siguen ' +
    'funcionando; permita MIDI para esta página en los ajustes del navegador para enviar desde aquí.',
  midiReady: 'MIDI está listo. Elija el puerto al que está conectado el dispositivo.',
  midiNoPort: 'MIDI está listo, pero no hay ningún puerto de salida conectado. Conecte la interfaz; aparecerá aquí.',
  progress: 'bloque {block} de {blocks}',
  progressLeft: 'bloque {block} de {blocks}, quedan unos {seconds} s',
  progressSaid: '{percent} % enviado.',
  progressSaidLeft: '{percent} % enviado, quedan unos {seconds} s.',
  sendCancelled: 'Cancelado tras el bloque {block} de {blocks}; vuelva a enviar la carga completa.',
  portLostAtOnce: 'Se perdió el puerto MIDI antes de enviar nada: nada llegó al dispositivo. Vuelva a conectar la ' +
    'interfaz y pulse de nuevo Enviar.',
  portLost: 'Se perdió el puerto MIDI tras el bloque {block} de {blocks}: el dispositivo tiene ahora una carga parcial. ' +
    'Vuelva a conectar la interfaz y envíe de nuevo la carga completa.',
  portUnavailable: 'No se pudo abrir el puerto MIDI {port}: quizá otro programa lo esté usando, o no está disponible. ' +
    'Cierre el otro programa (un programa de música o SysEx, por ejemplo) y pulse de nuevo Enviar. No se envió nada.',
  portGone: 'El puerto MIDI {port} ya no está, así que no se envió nada. Vuelva a conectar la interfaz, elija su puerto y ' +
    'pulse de nuevo Enviar o Probar la interfaz.',
  portGoneUnnamed: 'El puerto MIDI elegido ya no está, así que no se envió nada. Vuelva a conectar la interfaz, elija su ' +
    'puerto y pulse de nuevo Enviar o Probar la interfaz.',
  sendInterrupted: 'El último envío de {name} se interrumpió tras el bloque {block} de {blocks} al cerrarse o recargarse ' +
    'la página: el dispositivo tiene una carga parcial. Vuelva a enviar la carga completa.',
  sendDone: { one: '{name} enviado: {count} bloque de datos, {bytes} bytes, a {port} en {seconds} s, al ritmo de MIDI DIN ' +
    '({rate} bytes/s) con {pause} ms adicionales entre tramas.',
  other: '{name} enviado: {count} bloques de datos, {bytes} bytes, a {port} en {seconds} s, al ritmo de MIDI DIN ' +
    '({rate} bytes/s) con {pause} ms adicionales entre tramas.' },
  updated: 'Listo: el {product} recibió el firmware {version} ({name}), la carga completa en {seconds} s.',
  testRunning: 'Probando la interfaz con {pause} ms adicionales entre tramas: las tramas salen por la salida y deberían ' +
    'volver por la entrada.',
  testCancelled: 'Prueba cancelada con {pause} ms adicionales entre tramas tras el bloque {block}.',
  framePreamble: 'el preámbulo',
  frameHeader: 'el bloque de cabecera',
  frameData: 'el bloque de datos {block}',
  loopRun: 'Con {pause} ms adicionales entre tramas: {intact} de {frames} tramas volvieron intactas, {lost} perdidas, ' +
    '{changed} cambiadas.',
  loopByte: 'Primer cambio: {frame}, byte {at}: enviado 0x{sent}, vuelto 0x{got}.',
  loopLength: 'Primer cambio: {frame} volvió con {at} bytes.',
  loopTime: 'Tardó {took} s; una línea MIDI DIN necesita {line} s para estas tramas.',
  loopStrays: 'Se ignoraron {count} mensajes que no se enviaron: {clock} MIDI clock, {sensing} active sensing, {sysex} ' +
    'SysEx de otro programa, {other} otros. Un tráfico así durante una carga puede estropearla: detenga los programas y ' +
    'dispositivos que lo envían.',
  loopCarries: 'La interfaz transmite esta carga con la pausa adicional que usa el envío ({pause} ms).',
  loopFound: 'La interfaz perdió o cambió tramas con pausas más cortas; con {pause} ms adicionales entre tramas transmitió ' +
    'la carga dos veces seguidas, así que el envío usa ahora {pause} ms.',
  loopGaveUp: 'Esta interfaz no puede transmitir esta carga: se perdieron o cambiaron tramas incluso con {longest} ms ' +
    'adicionales entre tramas. Pruebe otro cable, otro puerto USB o un hub USB con alimentación, y vuelva a probar.',
  reportTitle: 'página web de ferrolet {version}',
  reportBrowser: 'Navegador: {agent}',
  reportOutput: 'Salida MIDI: {port}',
  reportInput: 'Entrada MIDI: {port}',
  reportNoInput: 'ninguna',
  reportUpload: 'Carga: {name}, {bytes} bytes, {blocks} bloques de datos, SHA-256 {sha256}',
  reportPacing: 'Ritmo: {pause} ms adicionales entre tramas a velocidad MIDI DIN ({rate} bytes/s)',
  reportOutcome: 'Resultado: {outcome}',
};
