// Die Worte des Updaters auf Deutsch: dieselben Schlüssel wie web/words.js, der Nutzer wird gesiezt.
export default {
  titleProduct: 'Firmware-Update',
  titleConvert: '1. Firmware umwandeln',
  titleCheck: '2. Upload prüfen',
  titleSend: '3. An das Gerät senden',
  titleUpdate: 'Verbinden und aktualisieren',
  titleDetails: 'Details',
  titleHelp: 'Probleme beim Senden? MIDI-Interface testen',
  titleTest: 'Zuerst das Interface testen',
  labelVersion: 'Firmware-Version',
  labelHexFile: 'Firmware-HEX-Datei (auswählen oder auf dieses Feld ziehen)',
  labelSyxFile: 'Upload-Datei (.syx; auswählen oder mit ihrer Firmware auf dieses Feld ziehen)',
  labelCheckHexFile: 'Ihre Firmware (.hex, optional)',
  labelPort: 'MIDI-Ausgang',
  labelInputPort: 'MIDI-Eingang (der Eingang desselben Interfaces)',
  labelMessages: 'Meldungen, wie der Befehl ferrolet sie ausgibt',
  labelMap: 'Blockübersicht',
  labelReport: 'Bericht, wie ferrolet-check ihn ausgibt',
  labelTestReport: 'Was beim Interface-Test zurückkam',
  labelPageReport: 'Bericht des letzten Sendens oder Tests',
  toSend: 'Zu senden:',
  stop: 'Anhalten',
  findPorts: 'MIDI-Ports suchen',
  send: 'Senden',
  cancel: 'Abbrechen',
  testInterface: 'Interface testen',
  copyReport: 'Bericht kopieren',
  testExplained: 'Verbinden Sie MIDI OUT des Interfaces mit seinem eigenen MIDI IN, wählen Sie diesen Eingang und testen ' +
    'Sie: Die Frames gehen hinaus und müssen unverändert zurückkommen. Tun sie das nicht, sucht der Test eine längere ' +
    'Pause, die funktioniert, und stellt sie für das Senden ein.',
  sendWithTool: 'Um ohne Web MIDI zu aktualisieren, laden Sie den Upload herunter und senden Sie die .syx-Datei mit einem SysEx-Programm an das Gerät.',
  downloadNothing: 'Upload herunterladen',
  download: '{name} herunterladen',
  updateTo: '{product} auf {version} aktualisieren',
  update: '{product} aktualisieren',
  sendFile: '{name} senden',
  version: 'Firmware {version}',
  failureFile: 'Diese Seite wurde aus einer Datei geöffnet, und Browser führen sie von dort nicht aus. Öffnen Sie sie ' +
    'stattdessen über einen Webserver: Führen Sie bash scripts/web.sh aus und besuchen Sie http://127.0.0.1:8000, oder ' +
    'kopieren Sie die Dateien der Seite auf einen beliebigen statischen Webhost.',
  failureLoad: 'Der Konverter konnte nicht geladen werden, daher kann diese Seite nicht umwandeln, prüfen oder senden. ' +
    'Laden Sie die Seite neu; hilft das nicht, ist die Seite auf diesem Server unvollständig (auch ihre ferrolet.wasm muss ' +
    'ausgeliefert werden, als application/wasm).',
  failureCrash: 'Der Konverter hat mit einem Fehler angehalten, diese Datei wurde daher nicht verarbeitet. Laden Sie die ' +
    'Seite neu und versuchen Sie es erneut. Der Fehler: {error}',
  wordsUnusable: 'Die Wortdatei {url} konnte nicht gelesen werden, der Updater spricht daher seine eigenen Worte.',
  converted: { one: 'Umgewandelt: {count} Datenblock, {bytes} Bytes, bereit zum Herunterladen oder Senden.',
    other: 'Umgewandelt: {count} Datenblöcke, {bytes} Bytes, bereit zum Herunterladen oder Senden.' },
  badName: 'Abgelehnt: Der Dateiname braucht eine Endung aus drei Zeichen, etwa firmware.hex.',
  unreadable: 'Abgelehnt: Die Datei konnte nicht gelesen werden. Wählen Sie sie erneut; liegt sie auf einem ' +
    'Wechseldatenträger oder in einem Netzwerkordner, kopieren Sie sie zuerst auf diesen Computer.',
  lowestNotZero: 'Abgelehnt: Die Daten der Firmware beginnen nicht bei Adresse 0.',
  readErrors: 'Abgelehnt: Die HEX-Datei enthält Fehler; die Meldungen unten nennen jeden einzelnen.',
  beyondMemory: 'Abgelehnt: Die Firmware passt nicht in die {kb} KB Programmspeicher.',
  nothingBuilt: 'Abgelehnt: Es konnte kein Upload erstellt werden.',
  hexEmpty: '{name} ist leer: Wählen Sie die HEX-Datei der Firmware (.hex).',
  hexIsUpload: '{name} ist ein Upload (.syx), keine HEX-Datei: Prüfen Sie sie in Feld 2 und senden Sie sie von dort.',
  hexIsOther: '{name} sieht nicht wie eine HEX-Datei aus (ihre Datensätze würden mit „:“ beginnen): Wählen Sie die .hex-Datei der Firmware.',
  moreFaults: '... und {count} weitere',
  notAnUpload: 'Kein Upload: Dies ist eine HEX-Datei.',
  validWithFirmware: 'Gültig: Der Upload ist vollständig und enthält genau diese Firmware.',
  valid: 'Gültig: Jeder Frame, jede CRC und jede Blocknummer stimmt.',
  invalidWithFirmware: 'Nicht diese Firmware oder ein beschädigter Upload: siehe Bericht.',
  invalid: 'Ungültig: Der Upload ist beschädigt; senden Sie ihn nicht.',
  syxEmpty: '{name} ist leer: Wählen Sie eine Upload-Datei (.syx).',
  syxIsHex: '{name} ist eine HEX-Datei, kein Upload: Wandeln Sie sie in Feld 1 um und laden Sie den Upload dort herunter oder senden Sie ihn.',
  nothingToSend: 'wandeln Sie zuerst eine Firmware um oder prüfen Sie einen Upload.',
  offerConverted: '{name} (umgewandelt, {bytes} Bytes)',
  offerChecked: '{name} (geprüft, {bytes} Bytes)',
  offerBeingSent: '{name} (wird gesendet, {bytes} Bytes)',
  heldPublished: '{name} stimmt mit der SHA-256 überein, die der Hersteller veröffentlicht hat.',
  heldFirmware: 'Diese Seite enthält die Firmware {name}.',
  heldUpload: 'Diese Seite enthält den Upload {name}.',
  keptFirmware: '{line} Sie stammt von Ihrem letzten Besuch: Das Netzwerk ist gerade nicht erreichbar, daher kann ' +
    'inzwischen eine neuere Firmware veröffentlicht sein.',
  keptUpload: '{line} Er stammt von Ihrem letzten Besuch: Das Netzwerk ist gerade nicht erreichbar, daher kann inzwischen ' +
    'ein neuerer Upload veröffentlicht sein.',
  heldSha: 'SHA-256 von {name}: {sha256}',
  heldRefusedHex: 'Die hier veröffentlichte Datei {name} kann nicht gesendet werden: Der Konverter hat sie abgelehnt ' +
    '(Details sagt, warum). Bitte informieren Sie den Hersteller der Website.',
  heldRefusedSyx: 'Die hier veröffentlichte Datei {name} kann nicht gesendet werden: Die Prüfung hat sie abgelehnt ' +
    '(Details sagt, warum). Bitte informieren Sie den Hersteller der Website.',
  heldMismatch: 'Die Firmware {name} ist nicht die, die die Firmware-Liste dieser Seite nennt: Ihre SHA-256 ist {got}, die ' +
    'Liste nennt {wanted}. Die Website ist vielleicht nur teilweise kopiert oder die Datei stammt von einer älteren Version, ' +
    'daher wird nichts angeboten. Laden Sie die Seite neu; bleibt es so, informieren Sie den Hersteller der Website oder ' +
    'wählen Sie die Datei der Firmware selbst.',
  listUnusable: 'Die Firmware-Liste {url} {what}, daher bietet diese Seite keine eigene Firmware an. Wählen Sie die Datei ' +
    'der Firmware selbst oder informieren Sie den Hersteller der Website.',
  listNetwork: 'konnte nicht abgerufen werden: Das Netzwerk ist nicht erreichbar',
  listStatus: 'konnte nicht abgerufen werden: Der Server antwortete {status}',
  listNotJson: 'ist kein JSON',
  listNotObject: 'ist kein JSON-Objekt',
  listMissing: 'hat kein „{at}“',
  listWrong: 'hat ein „{at}“, das nicht {want} ist',
  wantObject: 'ein Objekt',
  wantText: 'ein Text',
  wantList: 'eine Liste mit mindestens einer Firmware',
  wantSha256: '64 kleingeschriebene Hexadezimalziffern',
  heldMissingNetwork: 'Diese Seite enthält die Firmware {name}, sie konnte aber nicht abgerufen werden: Das Netzwerk ist ' +
    'nicht erreichbar. Laden Sie die Seite neu, sobald es erreichbar ist, oder wählen Sie die Datei der Firmware selbst.',
  heldMissingStatus: 'Diese Seite enthält die Firmware {name}, sie konnte aber nicht abgerufen werden: Der Server ' +
    'antwortete {status}. Die Website ist vielleicht nur teilweise kopiert. Laden Sie die Seite neu; bleibt es so, ' +
    'informieren Sie den Hersteller der Website oder wählen Sie die Datei der Firmware selbst.',
  outdated: 'Hier ist eine neuere Version dieser Seite veröffentlicht (eine neue Firmware oder ein neues Release von ' +
    'ferrolet), daher bietet diese nichts mehr zum Herunterladen oder Senden an. Laden Sie die Seite neu, um die neue zu verwenden.',
  reading: '{name} wird gelesen: {read} von {size} Bytes',
  readingStopped: 'Lesen von {name} angehalten. Wählen Sie die Datei erneut, um neu zu beginnen.',
  readingStalled: 'Das Lesen von {name} kam nicht mehr voran und wurde daher beendet. Wählen Sie die Datei erneut; liegt ' +
    'sie auf einem Wechseldatenträger oder in einem Netzwerkordner, kopieren Sie sie zuerst auf diesen Computer.',
  pauseLabel: 'Zusätzliche Pause zwischen Frames, in Millisekunden (0 bis {max}; mehr für langsame Empfänger)',
  midiMissingSafari: 'Safari hat kein Web MIDI, daher kann diese Seite von dort nicht senden. Umwandeln und Herunterladen ' +
    'funktionieren weiterhin: Senden Sie die .syx-Datei mit einem SysEx-Programm, oder öffnen Sie diese Seite in Chrome, Edge oder Firefox.',
  midiMissing: 'Dieser Browser kann kein MIDI senden (er hat kein Web MIDI). Umwandeln und Herunterladen funktionieren ' +
    'weiterhin: Senden Sie die .syx-Datei mit einem SysEx-Programm, oder öffnen Sie diese Seite in einem Browser mit Web MIDI.',
  midiRefusedFirefox: 'Firefox hat MIDI für diese Seite nicht erlaubt, daher kann sie nicht senden. Klicken Sie erneut auf ' +
    'MIDI-Ports suchen und erlauben Sie es, wenn Firefox fragt (Firefox fügt dafür ein kleines Add-on für die ' +
    'Website-Berechtigung hinzu), oder erlauben Sie MIDI für diese Website unter Einstellungen, Datenschutz & Sicherheit, ' +
    'Berechtigungen. Umwandeln und Herunterladen funktionieren weiterhin.',
  midiRefused: 'MIDI-Zugriff mit SysEx wurde nicht erlaubt, daher kann die Seite nicht senden. Umwandeln und Herunterladen ' +
    'funktionieren weiterhin; erlauben Sie MIDI für diese Seite in den Browser-Einstellungen, um von hier zu senden.',
  midiReady: 'MIDI ist bereit. Wählen Sie den Port, an dem das Gerät angeschlossen ist.',
  midiNoPort: 'MIDI ist bereit, aber kein Ausgangsport ist verbunden. Schließen Sie das Interface an; es erscheint dann hier.',
  progress: 'Block {block} von {blocks}',
  progressLeft: 'Block {block} von {blocks}, noch etwa {seconds} s',
  progressSaid: '{percent} % gesendet.',
  progressSaidLeft: '{percent} % gesendet, noch etwa {seconds} s.',
  sendCancelled: 'Nach Block {block} von {blocks} abgebrochen; senden Sie den ganzen Upload erneut.',
  portLostAtOnce: 'Der MIDI-Port ging verloren, bevor etwas gesendet wurde: Nichts hat das Gerät erreicht. Schließen Sie ' +
    'das Interface wieder an und klicken Sie dann erneut auf Senden.',
  portLost: 'Der MIDI-Port ging nach Block {block} von {blocks} verloren: Das Gerät hat jetzt einen unvollständigen ' +
    'Upload. Schließen Sie das Interface wieder an und senden Sie dann den ganzen Upload erneut.',
  portUnavailable: 'Der MIDI-Port {port} konnte nicht geöffnet werden: Vielleicht verwendet ihn ein anderes Programm, oder ' +
    'er ist nicht verfügbar. Schließen Sie das andere Programm (etwa ein Musik- oder SysEx-Programm) und klicken Sie dann ' +
    'erneut auf Senden. Es wurde nichts gesendet.',
  portGone: 'Der MIDI-Port {port} ist nicht mehr da, daher wurde nichts gesendet. Schließen Sie das Interface wieder an, ' +
    'wählen Sie seinen Port und klicken Sie dann erneut auf Senden oder Interface testen.',
  portGoneUnnamed: 'Der gewählte MIDI-Port ist nicht mehr da, daher wurde nichts gesendet. Schließen Sie das Interface ' +
    'wieder an, wählen Sie seinen Port und klicken Sie dann erneut auf Senden oder Interface testen.',
  sendInterrupted: 'Das letzte Senden von {name} wurde nach Block {block} von {blocks} unterbrochen, als die Seite ' +
    'geschlossen oder neu geladen wurde: Das Gerät hat einen unvollständigen Upload. Senden Sie den ganzen Upload erneut.',
  sendDone: { one: '{name} gesendet: {count} Datenblock, {bytes} Bytes, an {port} in {seconds} s, im Takt der DIN-MIDI-' +
    'Geschwindigkeit ({rate} Bytes/s) mit {pause} ms zusätzlich zwischen Frames.',
  other: '{name} gesendet: {count} Datenblöcke, {bytes} Bytes, an {port} in {seconds} s, im Takt der DIN-MIDI-' +
    'Geschwindigkeit ({rate} Bytes/s) mit {pause} ms zusätzlich zwischen Frames.' },
  updated: 'Fertig: {product} hat die Firmware {version} ({name}) erhalten, den ganzen Upload in {seconds} s.',
  testRunning: 'Das Interface wird mit {pause} ms zusätzlich zwischen Frames getestet: Die Frames gehen aus dem Ausgang ' +
    'hinaus und sollten am Eingang zurückkommen.',
  testCancelled: 'Test bei {pause} ms zusätzlich zwischen Frames nach Block {block} abgebrochen.',
  framePreamble: 'die Präambel',
  frameHeader: 'der Kopfblock',
  frameData: 'Datenblock {block}',
  loopRun: 'Bei {pause} ms zusätzlich zwischen Frames: {intact} von {frames} Frames kamen unverändert zurück, {lost} ' +
    'verloren, {changed} verändert.',
  loopByte: 'Erste Änderung: {frame}, Byte {at}: gesendet 0x{sent}, zurückgekommen 0x{got}.',
  loopLength: 'Erste Änderung: {frame} kam {at} Bytes lang zurück.',
  loopTime: 'Es dauerte {took} s; eine DIN-MIDI-Leitung braucht {line} s für diese Frames.',
  loopStrays: '{count} Nachrichten ignoriert, die nicht gesendet wurden: {clock} MIDI Clock, {sensing} Active Sensing, ' +
    '{sysex} SysEx eines anderen Programms, {other} andere. Solcher Verkehr während eines Uploads kann ihn selbst stören: ' +
    'Stoppen Sie die Programme und Geräte, die ihn senden.',
  loopCarries: 'Das Interface überträgt diesen Upload mit der zusätzlichen Pause, die Senden verwendet ({pause} ms).',
  loopFound: 'Das Interface hat bei kürzeren Pausen Frames verloren oder verändert; mit {pause} ms zusätzlich zwischen ' +
    'Frames hat es den Upload zweimal hintereinander übertragen, daher verwendet Senden jetzt {pause} ms.',
  loopGaveUp: 'Dieses Interface kann diesen Upload nicht übertragen: Frames gingen selbst mit {longest} ms zusätzlich ' +
    'zwischen Frames verloren oder wurden verändert. Versuchen Sie ein anderes Kabel, einen anderen USB-Anschluss oder ' +
    'einen USB-Hub mit eigener Stromversorgung und testen Sie erneut.',
  reportTitle: 'ferrolet {version} Webseite',
  reportBrowser: 'Browser: {agent}',
  reportOutput: 'MIDI-Ausgang: {port}',
  reportInput: 'MIDI-Eingang: {port}',
  reportNoInput: 'keiner',
  reportUpload: 'Upload: {name}, {bytes} Bytes, {blocks} Datenblöcke, SHA-256 {sha256}',
  reportPacing: 'Takt: {pause} ms zusätzlich zwischen Frames bei DIN-MIDI-Geschwindigkeit ({rate} Bytes/s)',
  reportOutcome: 'Ergebnis: {outcome}',
};
