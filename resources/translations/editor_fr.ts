<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en_US">
<context>
    <name>AboutBox</name>
    <message>
        <source>About Velquin Editor</source>
        <translation>À propos de Velquin Editor</translation>
    </message>
    <message>
        <source>Velquin Editor</source>
        <translation>Velquin Editor</translation>
    </message>
    <message>
        <source>Lists of applications, documents, folders and places for Velquin Menu.</source>
        <translation>Listes d’applications, documents, dossiers et lieux pour Velquin Menu.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AlertWindow</name>
    <message>
        <source>Velquin Editor</source>
        <translation>Velquin Editor</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>Velquin</source>
        <translation>Velquin</translation>
    </message>
    <message>
        <source>&amp;List</source>
        <translation>&amp;Liste</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>É&amp;dition</translation>
    </message>
    <message>
        <source>&amp;Modules</source>
        <translation>&amp;Modules</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ouvrir un dossier</translation>
    </message>
    <message>
        <source>Make Alias</source>
        <translation>Créer un alias</translation>
    </message>
    <message>
        <source>Move Items</source>
        <translation>Déplacer des éléments</translation>
    </message>
    <message>
        <source>Velquin Menu</source>
        <translation>Velquin Menu</translation>
    </message>
    <message>
        <source>Browse Volumes</source>
        <translation>Parcourir les volumes</translation>
    </message>
    <message>
        <source>La&amp;uncher</source>
        <translation>Lan&amp;ceur</translation>
    </message>
    <message>
        <source>About Velquin Editor</source>
        <translation>À propos de Velquin Editor</translation>
    </message>
    <message>
        <source>Preferences…</source>
        <translation>Préférences…</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Add Item…</source>
        <translation>Ajouter un élément…</translation>
    </message>
    <message>
        <source>Add Separator</source>
        <translation>Ajouter un séparateur</translation>
    </message>
    <message>
        <source>New Web or Mail Location…</source>
        <translation>Nouvel emplacement web ou de courrier…</translation>
    </message>
    <message>
        <source>Delete Item</source>
        <translation>Supprimer l’élément</translation>
    </message>
    <message>
        <source>Delete All Items</source>
        <translation>Supprimer tous les éléments</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>Afficher dans le gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>Replace Item…</source>
        <translation>Remplacer l’élément…</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Monter</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Descendre</translation>
    </message>
    <message>
        <source>Open Favorites Folder</source>
        <translation>Ouvrir le dossier Favoris</translation>
    </message>
    <message>
        <source>Save List</source>
        <translation>Enregistrer la liste</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Edit List</source>
        <translation>Modifier la liste</translation>
    </message>
    <message>
        <source>Launch Settings…</source>
        <translation>Réglages de lancement…</translation>
    </message>
    <message>
        <source>Menu Settings…</source>
        <translation>Réglages du menu…</translation>
    </message>
    <message>
        <source>Menu Icon…</source>
        <translation>Icône du menu…</translation>
    </message>
    <message>
        <source>Open Web Page</source>
        <translation>Ouvrir une page web</translation>
    </message>
    <message>
        <source>Open Folder Settings…</source>
        <translation>Réglages d’ouverture de dossier…</translation>
    </message>
    <message>
        <source>Alias Destinations…</source>
        <translation>Destinations des alias…</translation>
    </message>
    <message>
        <source>Move Destinations…</source>
        <translation>Destinations des déplacements…</translation>
    </message>
    <message>
        <source>Open Document</source>
        <translation>Ouvrir un document</translation>
    </message>
    <message>
        <source>Favorites Settings…</source>
        <translation>Réglages des favoris…</translation>
    </message>
    <message>
        <source>Browse Volumes Settings…</source>
        <translation>Réglages de Parcourir les volumes…</translation>
    </message>
    <message>
        <source>Folder Listing Preferences…</source>
        <translation>Préférences d’affichage des dossiers…</translation>
    </message>
    <message>
        <source>Launcher List</source>
        <translation>Liste du lanceur</translation>
    </message>
    <message>
        <source>Export Launcher…</source>
        <translation>Exporter le lanceur…</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Velquin Editor</source>
        <translation>Velquin Editor</translation>
    </message>
    <message>
        <source>Scroll the list</source>
        <translation>Faire défiler la liste</translation>
    </message>
    <message>
        <source>Add…</source>
        <translation>Ajouter…</translation>
    </message>
    <message>
        <source>Add Separator</source>
        <translation>Séparateur</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Monter</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Descendre</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
</context>
<context>
    <name>MenuWindow</name>
    <message>
        <source>Menu Settings</source>
        <translation>Réglages du menu</translation>
    </message>
    <message>
        <source>Velquin Menu shows the entries ticked:</source>
        <translation>Velquin Menu affiche les entrées cochées :</translation>
    </message>
    <message>
        <source>&amp;Applications</source>
        <translation>&amp;Applications</translation>
    </message>
    <message>
        <source>&amp;Browse Volumes</source>
        <translation>&amp;Parcourir les volumes</translation>
    </message>
    <message>
        <source>&amp;Favorites Items</source>
        <translation>Éléments &amp;favoris</translation>
    </message>
    <message>
        <source>&amp;Velquin</source>
        <translation>&amp;Velquin</translation>
    </message>
    <message>
        <source>Open &amp;Document</source>
        <translation>Ouvrir un &amp;document</translation>
    </message>
    <message>
        <source>Open F&amp;older</source>
        <translation>Ouvrir un d&amp;ossier</translation>
    </message>
    <message>
        <source>Open &amp;Web Page</source>
        <translation>Ouvrir une page &amp;web</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>OptionWindow</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>&amp;Menu</source>
        <translation>&amp;Menu</translation>
    </message>
    <message>
        <source>&amp;Opening</source>
        <translation>&amp;Ouverture</translation>
    </message>
    <message>
        <source>O&amp;ther</source>
        <translation>A&amp;utres</translation>
    </message>
    <message>
        <source>How Velquin Menu shows its entries:</source>
        <translation>Comment Velquin Menu affiche ses entrées :</translation>
    </message>
    <message>
        <source>Show an &amp;icon on every entry</source>
        <translation>Afficher une &amp;icône sur chaque entrée</translation>
    </message>
    <message>
        <source>List the &amp;running applications</source>
        <translation>Lister les applications en &amp;cours</translation>
    </message>
    <message>
        <source>What choosing an entry does:</source>
        <translation>Ce que fait le choix d’une entrée :</translation>
    </message>
    <message>
        <source>Choosing with &amp;Alt shows the item in its folder</source>
        <translation>Choisir avec &amp;Alt montre l’élément dans son dossier</translation>
    </message>
    <message>
        <source>Kept for other tools; Velquin Menu does not use them:</source>
        <translation>Conservés pour d’autres outils ; Velquin Menu ne les utilise pas :</translation>
    </message>
    <message>
        <source>Spare setting &amp;1</source>
        <translation>Réglage libre &amp;1</translation>
    </message>
    <message>
        <source>Spare setting &amp;2</source>
        <translation>Réglage libre &amp;2</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>ParentWindow</name>
    <message>
        <source>Browse Volumes Settings</source>
        <translation>Réglages de Parcourir les volumes</translation>
    </message>
    <message>
        <source>Show a &amp;Recent Items entry in Browse Volumes</source>
        <translation>Afficher une entrée Éléments &amp;récents dans Parcourir les volumes</translation>
    </message>
    <message>
        <source>Number of recent items shown:</source>
        <translation>Nombre d’éléments récents affichés :</translation>
    </message>
    <message>
        <source>&amp;5</source>
        <translation>&amp;5</translation>
    </message>
    <message>
        <source>Show 5 recent items</source>
        <translation>Afficher 5 éléments récents</translation>
    </message>
    <message>
        <source>1&amp;0</source>
        <translation>1&amp;0</translation>
    </message>
    <message>
        <source>Show 10 recent items</source>
        <translation>Afficher 10 éléments récents</translation>
    </message>
    <message>
        <source>&amp;15</source>
        <translation>&amp;15</translation>
    </message>
    <message>
        <source>Show 15 recent items</source>
        <translation>Afficher 15 éléments récents</translation>
    </message>
    <message>
        <source>&amp;20</source>
        <translation>&amp;20</translation>
    </message>
    <message>
        <source>Show 20 recent items</source>
        <translation>Afficher 20 éléments récents</translation>
    </message>
    <message>
        <source>Forget the Recent &amp;Items</source>
        <translation>Oublier les éléments récen&amp;ts</translation>
    </message>
    <message>
        <source>&amp;Spare browse setting (kept for other tools)</source>
        <translation>Réglage libre de &amp;navigation (conservé pour d’autres outils)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>PrefWindow</name>
    <message>
        <source>Folder Listing Preferences</source>
        <translation>Préférences d’affichage des dossiers</translation>
    </message>
    <message>
        <source>&amp;Volumes</source>
        <translation>&amp;Volumes</translation>
    </message>
    <message>
        <source>P&amp;laces</source>
        <translation>&amp;Lieux</translation>
    </message>
    <message>
        <source>F&amp;olders</source>
        <translation>D&amp;ossiers</translation>
    </message>
    <message>
        <source>Browse Volumes lists the mounted volumes, then these:</source>
        <translation>Parcourir les volumes liste les volumes montés, puis ceci :</translation>
    </message>
    <message>
        <source>The contents of the &amp;Desktop, at the end</source>
        <translation>Le contenu du &amp;Bureau, à la fin</translation>
    </message>
    <message>
        <source>&amp;Unix system items at the root of a volume</source>
        <translation>Les éléments système &amp;Unix à la racine d’un volume</translation>
    </message>
    <message>
        <source>Browse Volumes has an entry for each place ticked:</source>
        <translation>Parcourir les volumes a une entrée pour chaque lieu coché :</translation>
    </message>
    <message>
        <source>&amp;Home</source>
        <translation>&amp;Départ</translation>
    </message>
    <message>
        <source>&amp;Applications</source>
        <translation>&amp;Applications</translation>
    </message>
    <message>
        <source>&amp;Favorites</source>
        <translation>&amp;Favoris</translation>
    </message>
    <message>
        <source>D&amp;eveloper applications</source>
        <translation>Applications de d&amp;éveloppement</translation>
    </message>
    <message>
        <source>Folder submenus list their contents this way:</source>
        <translation>Les sous-menus de dossier listent leur contenu ainsi :</translation>
    </message>
    <message>
        <source>Show &amp;invisible items</source>
        <translation>Afficher les éléments &amp;invisibles</translation>
    </message>
    <message>
        <source>Show the image of i&amp;con files (.icns)</source>
        <translation>Afficher l’image des fichiers d’i&amp;cône (.icns)</translation>
    </message>
    <message>
        <source>Leave out the “.app” of application &amp;names</source>
        <translation>Omettre le « .app » des &amp;noms d’application</translation>
    </message>
    <message>
        <source>Applications are &amp;plain entries, never submenus</source>
        <translation>Les applications sont des entrées sim&amp;ples, jamais des sous-menus</translation>
    </message>
    <message>
        <source>&amp;Resolve aliases to their originals</source>
        <translation>&amp;Résoudre les alias vers leurs originaux</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>QuitWindow</name>
    <message>
        <source>Velquin Editor</source>
        <translation>Velquin Editor</translation>
    </message>
    <message>
        <source>Don’t Save</source>
        <translation>Ne pas enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
</context>
<context>
    <name>FavWindow</name>
    <message>
        <source>Favorites Settings</source>
        <translation>Réglages des favoris</translation>
    </message>
    <message>
        <source>In Velquin Menu's Favorites Items submenu:</source>
        <translation>Dans le sous-menu « Éléments favoris » de Velquin Menu :</translation>
    </message>
    <message>
        <source>Folders open as &amp;submenus</source>
        <translation>Les dossiers s’ouvrent en &amp;sous-menus</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>FolderWindow</name>
    <message>
        <source>Open Folder Settings</source>
        <translation>Réglages d’ouverture de dossier</translation>
    </message>
    <message>
        <source>Options of the Open Folder module, kept for other tools; Velquin itself does not read them:</source>
        <translation>Options du module « Ouvrir un dossier », conservées pour d’autres outils ; Velquin lui-même ne les lit pas :</translation>
    </message>
    <message>
        <source>Option &amp;1</source>
        <translation>Option &amp;1</translation>
    </message>
    <message>
        <source>Option &amp;2</source>
        <translation>Option &amp;2</translation>
    </message>
    <message>
        <source>Option &amp;3</source>
        <translation>Option &amp;3</translation>
    </message>
    <message>
        <source>Option &amp;4</source>
        <translation>Option &amp;4</translation>
    </message>
    <message>
        <source>Option &amp;5</source>
        <translation>Option &amp;5</translation>
    </message>
    <message>
        <source>Option &amp;6</source>
        <translation>Option &amp;6</translation>
    </message>
    <message>
        <source>Option &amp;7</source>
        <translation>Option &amp;7</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>LaunchWindow</name>
    <message>
        <source>Launch Settings</source>
        <translation>Réglages de lancement</translation>
    </message>
    <message>
        <source>&amp;General</source>
        <translation>&amp;Général</translation>
    </message>
    <message>
        <source>&amp;Folders</source>
        <translation>&amp;Dossiers</translation>
    </message>
    <message>
        <source>&amp;Other</source>
        <translation>Au&amp;tres</translation>
    </message>
    <message>
        <source>Options of the Velquin module, kept for other tools; Velquin itself does not read them:</source>
        <translation>Options du module Velquin, conservées pour d’autres outils ; Velquin lui-même ne les lit pas :</translation>
    </message>
    <message>
        <source>Option &amp;1</source>
        <translation>Option &amp;1</translation>
    </message>
    <message>
        <source>Option &amp;5</source>
        <translation>Option &amp;5</translation>
    </message>
    <message>
        <source>Options for these folders, kept for other tools:</source>
        <translation>Options pour ces dossiers, conservées pour d’autres outils :</translation>
    </message>
    <message>
        <source>&amp;Applications folder</source>
        <translation>Dossier « &amp;Applications »</translation>
    </message>
    <message>
        <source>&amp;Utilities folder</source>
        <translation>Dossier « &amp;Utilitaires »</translation>
    </message>
    <message>
        <source>&amp;Developer folder</source>
        <translation>Dossier « Dé&amp;veloppeur »</translation>
    </message>
    <message>
        <source>Option &amp;6</source>
        <translation>Option &amp;6</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>MoveWindow</name>
    <message>
        <source>Destinations</source>
        <translation>Destinations</translation>
    </message>
    <message>
        <source>Options read by this contextual-menu plug-in, which is not part of Velquin:</source>
        <translation>Options lues par ce module de menu contextuel, qui ne fait pas partie de Velquin :</translation>
    </message>
    <message>
        <source>Option &amp;1</source>
        <translation>Option &amp;1</translation>
    </message>
    <message>
        <source>Option &amp;2</source>
        <translation>Option &amp;2</translation>
    </message>
    <message>
        <source>Option &amp;3</source>
        <translation>Option &amp;3</translation>
    </message>
    <message>
        <source>Option &amp;4</source>
        <translation>Option &amp;4</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>IconWindow</name>
    <message>
        <source>Menu Icon</source>
        <translation>Icône du menu</translation>
    </message>
    <message>
        <source>Menu icon</source>
        <translation>Icône du menu</translation>
    </message>
    <message>
        <source>The picture Velquin Menu shows in the tray. Paste a copied file here to use its icon.</source>
        <translation>L’image que Velquin Menu affiche dans la zone de notification. Collez ici un fichier copié pour utiliser son icône.</translation>
    </message>
    <message>
        <source>Drop an item on the well, paste a copied one there, or choose one: Velquin Menu shows its icon. Hold Alt while dropping an icon file to use the pictures inside it.</source>
        <translation>Déposez un élément sur le cadre, collez-y un élément copié ou choisissez-en un : Velquin Menu affiche son icône. Maintenez Alt en déposant un fichier d’icônes pour utiliser les images qu’il contient.</translation>
    </message>
    <message>
        <source>&amp;Standard Icon</source>
        <translation>Icône &amp;standard</translation>
    </message>
    <message>
        <source>&amp;Choose…</source>
        <translation>&amp;Choisir…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
</TS>
