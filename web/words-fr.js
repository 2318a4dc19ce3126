// Les mots du programme de mise à jour en français : les mêmes clés que web/words.js, en vouvoyant.
export default {
  titleProduct: 'Mise à jour du firmware',
  titleConvert: '1. Convertir un firmware',
  titleCheck: '2. Vérifier un envoi',
  titleSend: "3. Envoyer à l'appareil",
  titleUpdate: 'Connecter et mettre à jour',
  titleDetails: 'Détails',
  titleHelp: "Un problème d'envoi ? Testez l'interface MIDI",
  titleTest: "Testez d'abord l'interface",
  labelVersion: 'Version du firmware',
  labelHexFile: 'Fichier HEX du firmware (choisissez-le ou déposez-le sur ce cadre)',
  labelSyxFile: "Fichier d'envoi (.syx ; choisissez-le ou déposez-le avec son firmware sur ce cadre)",
  labelCheckHexFile: 'Son firmware (.hex, facultatif)',
  labelPort: 'Sortie MIDI',
  labelInputPort: 'Entrée MIDI (celle de la même interface)',
  labelMessages: 'Messages, tels que la commande ferrolet les affiche',
  labelMap: 'Carte des blocs',
  labelReport: 'Rapport, tel que ferrolet-check l’affiche',
  labelTestReport: "Ce qui est revenu lors du test de l'interface",
  labelPageReport: 'Rapport du dernier envoi ou test',
  toSend: 'À envoyer :',
  stop: 'Arrêter',
  findPorts: 'Chercher les ports MIDI',
  send: 'Envoyer',
  cancel: 'Annuler',
  testInterface: "Tester l'interface",
  copyReport: 'Copier le rapport',
  testExplained: "Reliez le MIDI OUT de l'interface à son propre MIDI IN, choisissez cette entrée et testez : les trames " +
    "partent et doivent revenir inchangées. Sinon, le test cherche une pause plus longue qui fonctionne et la règle pour l'envoi.",
  sendWithTool: "Pour mettre à jour sans Web MIDI, téléchargez l'envoi et envoyez le fichier .syx à l'appareil avec un outil SysEx.",
  downloadNothing: "Télécharger l'envoi",
  download: 'Télécharger {name}',
  updateTo: 'Mettre à jour le {product} vers {version}',
  update: 'Mettre à jour le {product}',
  sendFile: 'Envoyer {name}',
  version: 'Firmware {version}',
  failureFile: "Cette page a été ouverte depuis un fichier, et les navigateurs ne l'exécutent pas ainsi. Ouvrez-la plutôt " +
    'via un serveur web : lancez bash scripts/web.sh et allez sur http://127.0.0.1:8000, ou copiez les fichiers de la ' +
    "page sur n'importe quel hébergement web statique.",
  failureLoad: "Le convertisseur n'a pas pu être chargé : cette page ne peut donc ni convertir, ni vérifier, ni envoyer. " +
    "Rechargez la page ; si cela ne suffit pas, la page est incomplète sur ce serveur (son ferrolet.wasm doit aussi être " +
    'servi, en application/wasm).',
  failureCrash: "Le convertisseur s'est arrêté sur une erreur : ce fichier n'a donc pas été traité. Rechargez la page et " +
    "réessayez. L'erreur : {error}",
  wordsUnusable: "Le fichier de mots {url} n'a pas pu être lu : le programme de mise à jour emploie donc ses propres mots.",
  converted: { one: 'Converti : {count} bloc de données, {bytes} octets, prêt à télécharger ou à envoyer.',
    other: 'Converti : {count} blocs de données, {bytes} octets, prêt à télécharger ou à envoyer.' },
  badName: "Refusé : le nom du fichier doit avoir une extension de trois caractères, comme firmware.hex.",
  unreadable: "Refusé : le fichier n'a pas pu être lu. Choisissez-le à nouveau ; s'il se trouve sur un support amovible ou " +
    "dans un dossier réseau, copiez-le d'abord sur cet ordinateur.",
  lowestNotZero: "Refusé : les données du firmware ne commencent pas à l'adresse 0.",
  readErrors: 'Refusé : le fichier HEX contient des erreurs ; les messages ci-dessous les nomment une à une.',
  beyondMemory: 'Refusé : le firmware ne tient pas dans les {kb} Ko de mémoire programme.',
  nothingBuilt: "Refusé : aucun envoi n'a pu être construit.",
  hexEmpty: '{name} est vide : choisissez le fichier HEX du firmware (.hex).',
  hexIsUpload: "{name} est un envoi (.syx), pas un fichier HEX : vérifiez-le dans le cadre 2 et envoyez-le de là.",
  hexIsOther: "{name} ne ressemble pas à un fichier HEX (ses enregistrements commenceraient par « : ») : choisissez le fichier .hex du firmware.",
  moreFaults: '... et {count} de plus',
  notAnUpload: "Pas un envoi : c'est un fichier HEX.",
  validWithFirmware: "Valide : l'envoi est complet et contient exactement ce firmware.",
  valid: 'Valide : chaque trame, CRC et numéro de bloc est correct.',
  invalidWithFirmware: 'Pas ce firmware, ou un envoi endommagé : voir le rapport.',
  invalid: "Invalide : l'envoi est endommagé ; ne l'envoyez pas.",
  syxEmpty: "{name} est vide : choisissez un fichier d'envoi (.syx).",
  syxIsHex: "{name} est un fichier HEX, pas un envoi : convertissez-le dans le cadre 1, puis téléchargez ou envoyez l'envoi de là.",
  nothingToSend: "convertissez d'abord un firmware ou vérifiez un envoi.",
  offerConverted: '{name} (converti, {bytes} octets)',
  offerChecked: '{name} (vérifié, {bytes} octets)',
  offerBeingSent: "{name} (en cours d'envoi, {bytes} octets)",
  heldPublished: '{name} correspond au SHA-256 publié par son fabricant.',
  heldFirmware: 'Cette page contient le firmware {name}.',
  heldUpload: "Cette page contient l'envoi {name}.",
  keptFirmware: "{line} Il a été conservé lors de votre dernière visite : le réseau est injoignable pour l'instant, un " +
    'firmware plus récent a donc pu être publié depuis.',
  keptUpload: "{line} Il a été conservé lors de votre dernière visite : le réseau est injoignable pour l'instant, un envoi " +
    'plus récent a donc pu être publié depuis.',
  heldSha: 'SHA-256 de {name} : {sha256}',
  heldRefusedHex: "Le fichier {name} publié ici ne peut pas être envoyé : le convertisseur l'a refusé (Détails dit " +
    'pourquoi). Prévenez le fabricant du site.',
  heldRefusedSyx: "Le fichier {name} publié ici ne peut pas être envoyé : la vérification l'a refusé (Détails dit " +
    'pourquoi). Prévenez le fabricant du site.',
  heldMismatch: "Le firmware {name} n'est pas celui que nomme la liste de firmwares de cette page : son SHA-256 est {got}, " +
    "la liste indique {wanted}. Le site n'est peut-être copié qu'en partie, ou le fichier provient d'une version plus " +
    "ancienne : rien n'est donc proposé. Rechargez la page ; si cela persiste, prévenez le fabricant du site ou choisissez " +
    'vous-même le fichier du firmware.',
  listUnusable: "La liste de firmwares {url} {what} : cette page ne propose donc aucun firmware. Choisissez vous-même le " +
    'fichier du firmware, ou prévenez le fabricant du site.',
  listNetwork: "n'a pas pu être récupérée : le réseau est injoignable",
  listStatus: "n'a pas pu être récupérée : le serveur a répondu {status}",
  listNotJson: "n'est pas du JSON",
  listNotObject: "n'est pas un objet JSON",
  listMissing: "n'a pas de « {at} »",
  listWrong: "a un « {at} » qui n'est pas {want}",
  wantObject: 'un objet',
  wantText: 'un texte',
  wantList: "une liste d'au moins un firmware",
  wantSha256: '64 chiffres hexadécimaux en minuscules',
  heldMissingNetwork: "Cette page contient le firmware {name}, mais il n'a pas pu être récupéré : le réseau est " +
    'injoignable. Rechargez la page quand il le sera, ou choisissez vous-même le fichier du firmware.',
  heldMissingStatus: "Cette page contient le firmware {name}, mais il n'a pas pu être récupéré : le serveur a répondu " +
    "{status}. Le site n'est peut-être copié qu'en partie. Rechargez la page ; si cela persiste, prévenez le fabricant du " +
    'site ou choisissez vous-même le fichier du firmware.',
  outdated: 'Une version plus récente de cette page est publiée ici (un nouveau firmware ou une nouvelle version de ' +
    'ferrolet) : celle-ci ne propose donc plus rien à télécharger ni à envoyer. Rechargez la page pour utiliser la nouvelle.',
  reading: 'Lecture de {name} : {read} sur {size} octets',
  readingStopped: 'Lecture de {name} arrêtée. Choisissez à nouveau le fichier pour recommencer.',
  readingStalled: "La lecture de {name} n'avançait plus et a donc été arrêtée. Choisissez à nouveau le fichier ; s'il se " +
    "trouve sur un support amovible ou dans un dossier réseau, copiez-le d'abord sur cet ordinateur.",
  pauseLabel: 'Pause supplémentaire entre les trames, en millisecondes (0 à {max} ; davantage pour les récepteurs lents)',
  midiMissingSafari: "Safari n'a pas de Web MIDI : cette page ne peut donc pas envoyer depuis Safari. Convertir et " +
    'télécharger fonctionnent toujours : envoyez le fichier .syx avec un outil SysEx, ou ouvrez cette page dans Chrome, Edge ou Firefox.',
  midiMissing: "Ce navigateur ne peut pas envoyer de MIDI (il n'a pas de Web MIDI). Convertir et télécharger fonctionnent " +
    'toujours : envoyez le fichier .syx avec un outil SysEx, ou ouvrez cette page dans un navigateur doté de Web MIDI.',
  midiRefusedFirefox: "Firefox n'a pas autorisé le MIDI pour cette page : elle ne peut donc pas envoyer. Cliquez à nouveau " +
    "sur Chercher les ports MIDI et autorisez-le quand Firefox le demande (Firefox ajoute pour cela un petit module de " +
    'permission de site), ou autorisez le MIDI pour ce site dans Paramètres, Vie privée et sécurité, Permissions. Convertir ' +
    'et télécharger fonctionnent toujours.',
  midiRefused: "L'accès MIDI avec SysEx n'a pas été autorisé : la page ne peut donc pas envoyer. Convertir et télécharger " +
    'fonctionnent toujours ; autorisez le MIDI pour cette page dans les paramètres du navigateur pour envoyer depuis ici.',
  midiReady: "Le MIDI est prêt. Choisissez le port auquel l'appareil est relié.",
  midiNoPort: "Le MIDI est prêt, mais aucun port de sortie n'est connecté. Branchez l'interface ; elle apparaîtra ici.",
  progress: 'bloc {block} sur {blocks}',
  progressLeft: 'bloc {block} sur {blocks}, encore environ {seconds} s',
  progressSaid: '{percent} % envoyés.',
  progressSaidLeft: '{percent} % envoyés, encore environ {seconds} s.',
  sendCancelled: "Annulé après le bloc {block} sur {blocks} ; envoyez à nouveau l'envoi complet.",
  portLostAtOnce: "Le port MIDI a été perdu avant tout envoi : rien n'a atteint l'appareil. Rebranchez l'interface, puis " +
    'cliquez à nouveau sur Envoyer.',
  portLost: "Le port MIDI a été perdu après le bloc {block} sur {blocks} : l'appareil contient maintenant un envoi " +
    "partiel. Rebranchez l'interface, puis envoyez à nouveau l'envoi complet.",
  portUnavailable: "Le port MIDI {port} n'a pas pu être ouvert : un autre programme l'utilise peut-être, ou il n'est pas " +
    "disponible. Fermez l'autre programme (un programme de musique ou SysEx, par exemple), puis cliquez à nouveau sur " +
    "Envoyer. Rien n'a été envoyé.",
  portGone: "Le port MIDI {port} n'est plus là : rien n'a donc été envoyé. Rebranchez l'interface et choisissez son port, " +
    "puis cliquez à nouveau sur Envoyer ou Tester l'interface.",
  portGoneUnnamed: "Le port MIDI choisi n'est plus là : rien n'a donc été envoyé. Rebranchez l'interface et choisissez son " +
    "port, puis cliquez à nouveau sur Envoyer ou Tester l'interface.",
  sendInterrupted: "Le dernier envoi de {name} a été interrompu après le bloc {block} sur {blocks} quand la page a été " +
    "fermée ou rechargée : l'appareil contient un envoi partiel. Envoyez à nouveau l'envoi complet.",
  sendDone: { one: '{name} envoyé : {count} bloc de données, {bytes} octets, vers {port} en {seconds} s, au rythme du ' +
    'MIDI DIN ({rate} octets/s) avec {pause} ms de plus entre les trames.',
  other: '{name} envoyé : {count} blocs de données, {bytes} octets, vers {port} en {seconds} s, au rythme du MIDI DIN ' +
    '({rate} octets/s) avec {pause} ms de plus entre les trames.' },
  updated: "Terminé : le {product} a reçu le firmware {version} ({name}), l'envoi complet en {seconds} s.",
  testRunning: "Test de l'interface avec {pause} ms de plus entre les trames : les trames sortent par la sortie et " +
    "doivent revenir par l'entrée.",
  testCancelled: 'Test annulé à {pause} ms de plus entre les trames après le bloc {block}.',
  framePreamble: 'le préambule',
  frameHeader: "le bloc d'en-tête",
  frameData: 'le bloc de données {block}',
  loopRun: 'À {pause} ms de plus entre les trames : {intact} trames sur {frames} sont revenues intactes, {lost} perdues, ' +
    '{changed} modifiées.',
  loopByte: 'Première modification : {frame}, octet {at} : envoyé 0x{sent}, revenu 0x{got}.',
  loopLength: 'Première modification : {frame} est revenu long de {at} octets.',
  loopTime: 'Cela a pris {took} s ; une ligne MIDI DIN a besoin de {line} s pour ces trames.',
  loopStrays: "{count} messages non envoyés ignorés : {clock} MIDI clock, {sensing} active sensing, {sysex} SysEx d'un " +
    'autre programme, {other} autres. Un tel trafic pendant un envoi peut lui-même le perturber : arrêtez les programmes ' +
    "et appareils qui l'émettent.",
  loopCarries: "L'interface transmet cet envoi avec la pause supplémentaire qu'utilise l'envoi ({pause} ms).",
  loopFound: "L'interface a perdu ou modifié des trames avec des pauses plus courtes ; avec {pause} ms de plus entre les " +
    "trames, elle a transmis l'envoi deux fois de suite : l'envoi utilise donc désormais {pause} ms.",
  loopGaveUp: 'Cette interface ne peut pas transmettre cet envoi : des trames ont été perdues ou modifiées même avec ' +
    '{longest} ms de plus entre les trames. Essayez un autre câble, un autre port USB ou un hub USB alimenté, et testez à nouveau.',
  reportTitle: 'page web ferrolet {version}',
  reportBrowser: 'Navigateur : {agent}',
  reportOutput: 'Sortie MIDI : {port}',
  reportInput: 'Entrée MIDI : {port}',
  reportNoInput: 'aucune',
  reportUpload: 'Envoi : {name}, {bytes} octets, {blocks} blocs de données, SHA-256 {sha256}',
  reportPacing: 'Rythme : {pause} ms de plus entre les trames au rythme du MIDI DIN ({rate} octets/s)',
  reportOutcome: 'Résultat : {outcome}',
};
