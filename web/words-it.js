// Le parole dell'aggiornamento in italiano: le stesse chiavi di web/words.js, dando del Lei.
export default {
  titleProduct: 'Aggiornamento del firmware',
  titleConvert: '1. Convertire un firmware',
  titleCheck: '2. Verificare un caricamento',
  titleSend: '3. Inviare al dispositivo',
  titleUpdate: 'Collegare e aggiornare',
  titleDetails: 'Dettagli',
  titleHelp: "Problemi nell'invio? Provi l'interfaccia MIDI",
  titleTest: "Provi prima l'interfaccia",
  labelVersion: 'Versione del firmware',
  labelHexFile: 'File HEX del firmware (lo scelga o lo trascini su questo riquadro)',
  labelSyxFile: 'File di caricamento (.syx; lo scelga o lo trascini con il suo firmware su questo riquadro)',
  labelCheckHexFile: 'Il suo firmware (.hex, facoltativo)',
  labelPort: 'Uscita MIDI',
  labelInputPort: 'Ingresso MIDI (quello della stessa interfaccia)',
  labelMessages: 'Messaggi, come li stampa il comando ferrolet',
  labelMap: 'Mappa dei blocchi',
  labelReport: 'Rapporto, come lo stampa ferrolet-check',
  labelTestReport: "Che cosa è tornato nella prova dell'interfaccia",
  labelPageReport: "Rapporto dell'ultimo invio o prova",
  toSend: 'Da inviare:',
  stop: 'Interrompi',
  findPorts: 'Cerca porte MIDI',
  send: 'Invia',
  cancel: 'Annulla',
  testInterface: "Prova l'interfaccia",
  copyReport: 'Copia rapporto',
  testExplained: "Colleghi il MIDI OUT dell'interfaccia al suo stesso MIDI IN, scelga quell'ingresso e provi: i frame " +
    "escono e devono tornare invariati. Se non è così, la prova cerca una pausa più lunga che funzioni e la imposta per l'invio.",
  sendWithTool: 'Per aggiornare senza Web MIDI, scarichi il caricamento e invii il file .syx al dispositivo con uno strumento SysEx.',
  downloadNothing: 'Scarica il caricamento',
  download: 'Scarica {name}',
  updateTo: 'Aggiorna il {product} alla {version}',
  update: 'Aggiorna il {product}',
  sendFile: 'Invia {name}',
  version: 'Firmware {version}',
  failureFile: "Questa pagina è stata aperta da un file, e i browser non la eseguono da lì. La apra invece tramite un " +
    'server web: esegua bash scripts/web.sh e visiti http://127.0.0.1:8000, oppure copi i file della pagina su un ' +
    'qualsiasi hosting web statico.',
  failureLoad: 'Non è stato possibile caricare il convertitore, quindi questa pagina non può convertire, verificare né ' +
    'inviare. Ricarichi la pagina; se non basta, la pagina è incompleta su questo server (anche il suo ferrolet.wasm deve ' +
    'essere servito, come application/wasm).',
  failureCrash: 'Il convertitore si è fermato con un errore, quindi questo file non è stato elaborato. Ricarichi la pagina ' +
    "e riprovi. L'errore: {error}",
  wordsUnusable: "Non è stato possibile leggere il file di testi {url}, quindi l'aggiornamento usa i propri testi.",
  converted: { one: 'Convertito: {count} blocco di dati, {bytes} byte, pronto da scaricare o inviare.',
    other: 'Convertito: {count} blocchi di dati, {bytes} byte, pronto da scaricare o inviare.' },
  badName: "Rifiutato: il nome del file ha bisogno di un'estensione di tre caratteri, come firmware.hex.",
  unreadable: 'Rifiutato: non è stato possibile leggere il file. Lo scelga di nuovo; se si trova su un supporto rimovibile ' +
    'o in una cartella di rete, lo copi prima su questo computer.',
  lowestNotZero: "Rifiutato: i dati del firmware non iniziano all'indirizzo 0.",
  readErrors: 'Rifiutato: il file HEX contiene errori; i messaggi qui sotto li nominano uno per uno.',
  beyondMemory: 'Rifiutato: il firmware non entra nei {kb} KB di memoria di programma.',
  nothingBuilt: 'Rifiutato: non è stato possibile creare alcun caricamento.',
  hexEmpty: '{name} è vuoto: scelga il file HEX del firmware (.hex).',
  hexIsUpload: '{name} è un caricamento (.syx), non un file HEX: lo verifichi nel riquadro 2 e lo invii da lì.',
  hexIsOther: "{name} non sembra un file HEX (i suoi record inizierebbero con ':'): scelga il file .hex del firmware.",
  moreFaults: '... e altri {count}',
  notAnUpload: 'Non è un caricamento: è un file HEX.',
  validWithFirmware: 'Valido: il caricamento è completo e contiene esattamente questo firmware.',
  valid: 'Valido: ogni frame, CRC e numero di blocco è corretto.',
  invalidWithFirmware: 'Non è questo firmware, oppure il caricamento è danneggiato: veda il rapporto.',
  invalid: 'Non valido: il caricamento è danneggiato; non lo invii.',
  syxEmpty: '{name} è vuoto: scelga un file di caricamento (.syx).',
  syxIsHex: '{name} è un file HEX, non un caricamento: lo converta nel riquadro 1, poi scarichi o invii il caricamento da lì.',
  nothingToSend: 'converta prima un firmware o verifichi un caricamento.',
  offerConverted: '{name} (convertito, {bytes} byte)',
  offerChecked: '{name} (verificato, {bytes} byte)',
  offerBeingSent: '{name} (in invio, {bytes} byte)',
  heldPublished: '{name} corrisponde allo SHA-256 pubblicato dal suo produttore.',
  heldFirmware: 'Questa pagina contiene il firmware {name}.',
  heldUpload: 'Questa pagina contiene il caricamento {name}.',
  keptFirmware: "{line} È stato conservato dalla Sua ultima visita: ora la rete non è raggiungibile, quindi nel frattempo " +
    'potrebbe essere stato pubblicato un firmware più recente.',
  keptUpload: "{line} È stato conservato dalla Sua ultima visita: ora la rete non è raggiungibile, quindi nel frattempo " +
    'potrebbe essere stato pubblicato un caricamento più recente.',
  heldSha: 'SHA-256 di {name}: {sha256}',
  heldRefusedHex: "Il file {name} pubblicato qui non può essere inviato: il convertitore l'ha rifiutato (Dettagli spiega " +
    'perché). Avvisi il produttore del sito.',
  heldRefusedSyx: "Il file {name} pubblicato qui non può essere inviato: la verifica l'ha rifiutato (Dettagli spiega " +
    'perché). Avvisi il produttore del sito.',
  heldMismatch: "Il firmware {name} non è quello indicato dall'elenco dei firmware di questa pagina: il suo SHA-256 è " +
    "{got}, l'elenco indica {wanted}. Forse il sito è copiato solo in parte, o il file proviene da una versione precedente, " +
    'quindi non viene offerto nulla. Ricarichi la pagina; se resta così, avvisi il produttore del sito o scelga Lei il file del firmware.',
  listUnusable: "L'elenco dei firmware {url} {what}, quindi questa pagina non offre un firmware proprio. Scelga Lei il file " +
    'del firmware, o avvisi il produttore del sito.',
  listNetwork: 'non è stato possibile scaricarlo: la rete non è raggiungibile',
  listStatus: 'non è stato possibile scaricarlo: il server ha risposto {status}',
  listNotJson: 'non è JSON',
  listNotObject: 'non è un oggetto JSON',
  listMissing: 'non ha "{at}"',
  listWrong: 'ha un "{at}" che non è {want}',
  wantObject: 'un oggetto',
  wantText: 'un testo',
  wantList: 'un elenco di almeno un firmware',
  wantSha256: '64 cifre esadecimali minuscole',
  heldMissingNetwork: 'Questa pagina contiene il firmware {name}, ma non è stato possibile scaricarlo: la rete non è ' +
    'raggiungibile. Ricarichi la pagina quando lo sarà, o scelga Lei il file del firmware.',
  heldMissingStatus: 'Questa pagina contiene il firmware {name}, ma non è stato possibile scaricarlo: il server ha ' +
    'risposto {status}. Forse il sito è copiato solo in parte. Ricarichi la pagina; se resta così, avvisi il produttore ' +
    'del sito o scelga Lei il file del firmware.',
  outdated: "Qui è pubblicata una versione più recente di questa pagina (un nuovo firmware o una nuova versione di " +
    'ferrolet), quindi questa non offre più nulla da scaricare o inviare. Ricarichi la pagina per usare quella nuova.',
  reading: 'Lettura di {name}: {read} di {size} byte',
  readingStopped: 'Lettura di {name} interrotta. Scelga di nuovo il file per ricominciare.',
  readingStalled: 'La lettura di {name} non faceva più progressi, quindi è stata terminata. Scelga di nuovo il file; se ' +
    'si trova su un supporto rimovibile o in una cartella di rete, lo copi prima su questo computer.',
  pauseLabel: 'Pausa aggiuntiva tra i frame, in millisecondi (da 0 a {max}; di più per i ricevitori lenti)',
  midiMissingSafari: 'Safari non ha Web MIDI, quindi questa pagina non può inviare da lì. Convertire e scaricare ' +
    'funzionano comunque: invii il file .syx con uno strumento SysEx, oppure apra questa pagina in Chrome, Edge o Firefox.',
  midiMissing: 'Questo browser non può inviare MIDI (non ha Web MIDI). Convertire e scaricare funzionano comunque: invii ' +
    'il file .syx con uno strumento SysEx, oppure apra questa pagina in un browser con Web MIDI.',
  midiRefusedFirefox: 'Firefox non ha consentito il MIDI per questa pagina, quindi non può inviare. Prema di nuovo Cerca ' +
    'porte MIDI e lo consenta quando Firefox lo chiede (Firefox aggiunge per questo un piccolo componente di permesso del ' +
    'sito), oppure consenta il MIDI per questo sito in Impostazioni, Privacy e sicurezza, Permessi. Convertire e scaricare ' +
    'funzionano comunque.',
  midiRefused: "L'accesso MIDI con SysEx non è stato consentito, quindi la pagina non può inviare. Convertire e scaricare " +
    'funzionano comunque; consenta il MIDI per questa pagina nelle impostazioni del browser per inviare da qui.',
  midiReady: 'Il MIDI è pronto. Scelga la porta a cui è collegato il dispositivo.',
  midiNoPort: "Il MIDI è pronto, ma nessuna porta di uscita è collegata. Colleghi l'interfaccia; comparirà qui.",
  progress: 'blocco {block} di {blocks}',
  progressLeft: 'blocco {block} di {blocks}, mancano circa {seconds} s',
  progressSaid: '{percent} % inviato.',
  progressSaidLeft: '{percent} % inviato, mancano circa {seconds} s.',
  sendCancelled: "Annullato dopo il blocco {block} di {blocks}; invii di nuovo l'intero caricamento.",
  portLostAtOnce: "La porta MIDI è andata persa prima di inviare qualcosa: nulla ha raggiunto il dispositivo. Ricolleghi " +
    "l'interfaccia, poi prema di nuovo Invia.",
  portLost: 'La porta MIDI è andata persa dopo il blocco {block} di {blocks}: il dispositivo ora contiene un caricamento ' +
    "parziale. Ricolleghi l'interfaccia, poi invii di nuovo l'intero caricamento.",
  portUnavailable: "Non è stato possibile aprire la porta MIDI {port}: forse la usa un altro programma, oppure non è " +
    "disponibile. Chiuda l'altro programma (un programma musicale o SysEx, per esempio), poi prema di nuovo Invia. Non è " +
    'stato inviato nulla.',
  portGone: "La porta MIDI {port} non c'è più, quindi non è stato inviato nulla. Ricolleghi l'interfaccia e ne scelga la " +
    "porta, poi prema di nuovo Invia o Prova l'interfaccia.",
  portGoneUnnamed: "La porta MIDI scelta non c'è più, quindi non è stato inviato nulla. Ricolleghi l'interfaccia e ne " +
    "scelga la porta, poi prema di nuovo Invia o Prova l'interfaccia.",
  sendInterrupted: "L'ultimo invio di {name} è stato interrotto dopo il blocco {block} di {blocks} quando la pagina è " +
    "stata chiusa o ricaricata: il dispositivo contiene un caricamento parziale. Invii di nuovo l'intero caricamento.",
  sendDone: { one: '{name} inviato: {count} blocco di dati, {bytes} byte, a {port} in {seconds} s, al ritmo del MIDI DIN ' +
    '({rate} byte/s) con {pause} ms in più tra i frame.',
  other: '{name} inviato: {count} blocchi di dati, {bytes} byte, a {port} in {seconds} s, al ritmo del MIDI DIN ' +
    '({rate} byte/s) con {pause} ms in più tra i frame.' },
  updated: "Fatto: il {product} ha ricevuto il firmware {version} ({name}), l'intero caricamento in {seconds} s.",
  testRunning: "Prova dell'interfaccia con {pause} ms in più tra i frame: i frame escono dall'uscita e dovrebbero tornare " +
    "dall'ingresso.",
  testCancelled: 'Prova annullata a {pause} ms in più tra i frame dopo il blocco {block}.',
  framePreamble: 'il preambolo',
  frameHeader: "il blocco d'intestazione",
  frameData: 'il blocco di dati {block}',
  loopRun: 'Con {pause} ms in più tra i frame: {intact} di {frames} frame sono tornati intatti, {lost} persi, {changed} modificati.',
  loopByte: 'Prima modifica: {frame}, byte {at}: inviato 0x{sent}, tornato 0x{got}.',
  loopLength: 'Prima modifica: {frame} è tornato lungo {at} byte.',
  loopTime: 'Ci sono voluti {took} s; una linea MIDI DIN richiede {line} s per questi frame.',
  loopStrays: 'Ignorati {count} messaggi non inviati: {clock} MIDI clock, {sensing} active sensing, {sysex} SysEx di un ' +
    'altro programma, {other} altri. Un traffico simile durante un caricamento può guastarlo: fermi i programmi e i ' +
    'dispositivi che lo inviano.',
  loopCarries: "L'interfaccia trasmette questo caricamento con la pausa aggiuntiva usata dall'invio ({pause} ms).",
  loopFound: "L'interfaccia ha perso o modificato frame con pause più brevi; con {pause} ms in più tra i frame ha " +
    "trasmesso il caricamento due volte di seguito, quindi l'invio ora usa {pause} ms.",
  loopGaveUp: 'Questa interfaccia non può trasmettere questo caricamento: alcuni frame sono stati persi o modificati ' +
    'anche con {longest} ms in più tra i frame. Provi un altro cavo, un\'altra porta USB o un hub USB alimentato, e riprovi.',
  reportTitle: 'pagina web di ferrolet {version}',
  reportBrowser: 'Browser: {agent}',
  reportOutput: 'Uscita MIDI: {port}',
  reportInput: 'Ingresso MIDI: {port}',
  reportNoInput: 'nessuno',
  reportUpload: 'Caricamento: {name}, {bytes} byte, {blocks} blocchi di dati, SHA-256 {sha256}',
  reportPacing: 'Ritmo: {pause} ms in più tra i frame alla velocità MIDI DIN ({rate} byte/s)',
  reportOutcome: 'Esito: {outcome}',
};
