<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>AboutBox</name>
    <message>
        <source>About Velquin Editor</source>
        <translation>Über Velquin Editor</translation>
    </message>
    <message>
        <source>Velquin Editor</source>
        <translation>Velquin Editor</translation>
    </message>
    <message>
        <source>Lists of applications, documents, folders and places for Velquin Menu.</source>
        <translation>Listen von Programmen, Dokumenten, Ordnern und Orten für Velquin Menu.</translation>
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
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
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
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Modules</source>
        <translation>&amp;Module</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Make Alias</source>
        <translation>Alias erzeugen</translation>
    </message>
    <message>
        <source>Move Items</source>
        <translation>Objekte bewegen</translation>
    </message>
    <message>
        <source>Velquin Menu</source>
        <translation>Velquin Menu</translation>
    </message>
    <message>
        <source>Browse Volumes</source>
        <translation>Volumes durchsuchen</translation>
    </message>
    <message>
        <source>La&amp;uncher</source>
        <translation>&amp;Starter</translation>
    </message>
    <message>
        <source>About Velquin Editor</source>
        <translation>Über Velquin Editor</translation>
    </message>
    <message>
        <source>Preferences…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Add Item…</source>
        <translation>Objekt hinzufügen …</translation>
    </message>
    <message>
        <source>Add Separator</source>
        <translation>Trennlinie hinzufügen</translation>
    </message>
    <message>
        <source>New Web or Mail Location…</source>
        <translation>Neue Web- oder E-Mail-Adresse …</translation>
    </message>
    <message>
        <source>Delete Item</source>
        <translation>Objekt löschen</translation>
    </message>
    <message>
        <source>Delete All Items</source>
        <translation>Alle Objekte löschen</translation>
    </message>
    <message>
        <source>Show in File Manager</source>
        <translation>In der Dateiverwaltung zeigen</translation>
    </message>
    <message>
        <source>Replace Item…</source>
        <translation>Objekt ersetzen …</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Open Favorites Folder</source>
        <translation>Favoritenordner öffnen</translation>
    </message>
    <message>
        <source>Save List</source>
        <translation>Liste sichern</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einsetzen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Edit List</source>
        <translation>Liste bearbeiten</translation>
    </message>
    <message>
        <source>Launch Settings…</source>
        <translation>Starteinstellungen …</translation>
    </message>
    <message>
        <source>Menu Settings…</source>
        <translation>Menüeinstellungen …</translation>
    </message>
    <message>
        <source>Menu Icon…</source>
        <translation>Menüsymbol …</translation>
    </message>
    <message>
        <source>Open Web Page</source>
        <translation>Webseite öffnen</translation>
    </message>
    <message>
        <source>Open Folder Settings…</source>
        <translation>Einstellungen für „Ordner öffnen“ …</translation>
    </message>
    <message>
        <source>Alias Destinations…</source>
        <translation>Alias-Ziele …</translation>
    </message>
    <message>
        <source>Move Destinations…</source>
        <translation>Bewegungsziele …</translation>
    </message>
    <message>
        <source>Open Document</source>
        <translation>Dokument öffnen</translation>
    </message>
    <message>
        <source>Favorites Settings…</source>
        <translation>Favoriteneinstellungen …</translation>
    </message>
    <message>
        <source>Browse Volumes Settings…</source>
        <translation>Einstellungen für „Volumes durchsuchen“ …</translation>
    </message>
    <message>
        <source>Folder Listing Preferences…</source>
        <translation>Einstellungen für Ordnerlisten …</translation>
    </message>
    <message>
        <source>Launcher List</source>
        <translation>Starterliste</translation>
    </message>
    <message>
        <source>Export Launcher…</source>
        <translation>Starter exportieren …</translation>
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
        <translation>Liste blättern</translation>
    </message>
    <message>
        <source>Add…</source>
        <translation>Hinzufügen …</translation>
    </message>
    <message>
        <source>Add Separator</source>
        <translation>Trennlinie</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Sichern</translation>
    </message>
</context>
<context>
    <name>MenuWindow</name>
    <message>
        <source>Menu Settings</source>
        <translation>Menüeinstellungen</translation>
    </message>
    <message>
        <source>Velquin Menu shows the entries ticked:</source>
        <translation>Velquin Menu zeigt die markierten Einträge:</translation>
    </message>
    <message>
        <source>&amp;Applications</source>
        <translation>&amp;Programme</translation>
    </message>
    <message>
        <source>&amp;Browse Volumes</source>
        <translation>Volumes d&amp;urchsuchen</translation>
    </message>
    <message>
        <source>&amp;Favorites Items</source>
        <translation>&amp;Favoriten-Objekte</translation>
    </message>
    <message>
        <source>&amp;Velquin</source>
        <translation>&amp;Velquin</translation>
    </message>
    <message>
        <source>Open &amp;Document</source>
        <translation>&amp;Dokument öffnen</translation>
    </message>
    <message>
        <source>Open F&amp;older</source>
        <translation>&amp;Ordner öffnen</translation>
    </message>
    <message>
        <source>Open &amp;Web Page</source>
        <translation>&amp;Webseite öffnen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>OptionWindow</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>&amp;Menu</source>
        <translation>&amp;Menü</translation>
    </message>
    <message>
        <source>&amp;Opening</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>O&amp;ther</source>
        <translation>&amp;Weitere</translation>
    </message>
    <message>
        <source>How Velquin Menu shows its entries:</source>
        <translation>Wie Velquin Menu seine Einträge zeigt:</translation>
    </message>
    <message>
        <source>Show an &amp;icon on every entry</source>
        <translation>Bei jedem Eintrag ein &amp;Symbol zeigen</translation>
    </message>
    <message>
        <source>List the &amp;running applications</source>
        <translation>Die &amp;laufenden Programme auflisten</translation>
    </message>
    <message>
        <source>What choosing an entry does:</source>
        <translation>Was die Auswahl eines Eintrags bewirkt:</translation>
    </message>
    <message>
        <source>Choosing with &amp;Alt shows the item in its folder</source>
        <translation>Auswahl mit &amp;Alt zeigt das Objekt in seinem Ordner</translation>
    </message>
    <message>
        <source>Kept for other tools; Velquin Menu does not use them:</source>
        <translation>Für andere Werkzeuge aufbewahrt; Velquin Menu verwendet sie nicht:</translation>
    </message>
    <message>
        <source>Spare setting &amp;1</source>
        <translation>Freie Einstellung &amp;1</translation>
    </message>
    <message>
        <source>Spare setting &amp;2</source>
        <translation>Freie Einstellung &amp;2</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>ParentWindow</name>
    <message>
        <source>Browse Volumes Settings</source>
        <translation>Einstellungen für „Volumes durchsuchen“</translation>
    </message>
    <message>
        <source>Show a &amp;Recent Items entry in Browse Volumes</source>
        <translation>In „Volumes durchsuchen“ einen Eintrag „Benutzte Objekte“ &amp;zeigen</translation>
    </message>
    <message>
        <source>Number of recent items shown:</source>
        <translation>Anzahl der gezeigten benutzten Objekte:</translation>
    </message>
    <message>
        <source>&amp;5</source>
        <translation>&amp;5</translation>
    </message>
    <message>
        <source>Show 5 recent items</source>
        <translation>5 benutzte Objekte zeigen</translation>
    </message>
    <message>
        <source>1&amp;0</source>
        <translation>1&amp;0</translation>
    </message>
    <message>
        <source>Show 10 recent items</source>
        <translation>10 benutzte Objekte zeigen</translation>
    </message>
    <message>
        <source>&amp;15</source>
        <translation>&amp;15</translation>
    </message>
    <message>
        <source>Show 15 recent items</source>
        <translation>15 benutzte Objekte zeigen</translation>
    </message>
    <message>
        <source>&amp;20</source>
        <translation>&amp;20</translation>
    </message>
    <message>
        <source>Show 20 recent items</source>
        <translation>20 benutzte Objekte zeigen</translation>
    </message>
    <message>
        <source>Forget the Recent &amp;Items</source>
        <translation>Benutzte &amp;Objekte vergessen</translation>
    </message>
    <message>
        <source>&amp;Spare browse setting (kept for other tools)</source>
        <translation>&amp;Freie Einstellung (für andere Werkzeuge aufbewahrt)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>PrefWindow</name>
    <message>
        <source>Folder Listing Preferences</source>
        <translation>Einstellungen für Ordnerlisten</translation>
    </message>
    <message>
        <source>&amp;Volumes</source>
        <translation>&amp;Volumes</translation>
    </message>
    <message>
        <source>P&amp;laces</source>
        <translation>&amp;Orte</translation>
    </message>
    <message>
        <source>F&amp;olders</source>
        <translation>Or&amp;dner</translation>
    </message>
    <message>
        <source>Browse Volumes lists the mounted volumes, then these:</source>
        <translation>„Volumes durchsuchen“ zeigt die aktivierten Volumes, dann:</translation>
    </message>
    <message>
        <source>The contents of the &amp;Desktop, at the end</source>
        <translation>Den Inhalt des &amp;Schreibtischs, am Ende</translation>
    </message>
    <message>
        <source>&amp;Unix system items at the root of a volume</source>
        <translation>&amp;Unix-Systemobjekte auf der obersten Ebene eines Volumes</translation>
    </message>
    <message>
        <source>Browse Volumes has an entry for each place ticked:</source>
        <translation>„Volumes durchsuchen“ hat einen Eintrag für jeden markierten Ort:</translation>
    </message>
    <message>
        <source>&amp;Home</source>
        <translation>P&amp;rivat</translation>
    </message>
    <message>
        <source>&amp;Applications</source>
        <translation>&amp;Programme</translation>
    </message>
    <message>
        <source>&amp;Favorites</source>
        <translation>&amp;Favoriten</translation>
    </message>
    <message>
        <source>D&amp;eveloper applications</source>
        <translation>&amp;Entwicklerprogramme</translation>
    </message>
    <message>
        <source>Folder submenus list their contents this way:</source>
        <translation>Ordner-Untermenüs listen ihren Inhalt so auf:</translation>
    </message>
    <message>
        <source>Show &amp;invisible items</source>
        <translation>Unsic&amp;htbare Objekte zeigen</translation>
    </message>
    <message>
        <source>Show the image of i&amp;con files (.icns)</source>
        <translation>Das Bild von Sym&amp;boldateien (.icns) zeigen</translation>
    </message>
    <message>
        <source>Leave out the “.app” of application &amp;names</source>
        <translation>Das „.app“ in Programm&amp;namen weglassen</translation>
    </message>
    <message>
        <source>Applications are &amp;plain entries, never submenus</source>
        <translation>Programme sind einfache Einträge, nie Unter&amp;menüs</translation>
    </message>
    <message>
        <source>&amp;Resolve aliases to their originals</source>
        <translation>Aliasse zu ihren Originalen auf&amp;lösen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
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
        <translation>Nicht sichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Sichern</translation>
    </message>
</context>
<context>
    <name>FavWindow</name>
    <message>
        <source>Favorites Settings</source>
        <translation>Favoriteneinstellungen</translation>
    </message>
    <message>
        <source>In Velquin Menu's Favorites Items submenu:</source>
        <translation>Im Untermenü „Favoriten-Objekte“ von Velquin Menu:</translation>
    </message>
    <message>
        <source>Folders open as &amp;submenus</source>
        <translation>Ordner öffnen sich als &amp;Untermenüs</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>FolderWindow</name>
    <message>
        <source>Open Folder Settings</source>
        <translation>Einstellungen für „Ordner öffnen“</translation>
    </message>
    <message>
        <source>Options of the Open Folder module, kept for other tools; Velquin itself does not read them:</source>
        <translation>Optionen des Moduls „Ordner öffnen“, für andere Werkzeuge gespeichert; Velquin selbst liest sie nicht:</translation>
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
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>LaunchWindow</name>
    <message>
        <source>Launch Settings</source>
        <translation>Starteinstellungen</translation>
    </message>
    <message>
        <source>&amp;General</source>
        <translation>&amp;Allgemein</translation>
    </message>
    <message>
        <source>&amp;Folders</source>
        <translation>&amp;Ordner</translation>
    </message>
    <message>
        <source>&amp;Other</source>
        <translation>&amp;Weitere</translation>
    </message>
    <message>
        <source>Options of the Velquin module, kept for other tools; Velquin itself does not read them:</source>
        <translation>Optionen des Moduls Velquin, für andere Werkzeuge gespeichert; Velquin selbst liest sie nicht:</translation>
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
        <translation>Optionen für diese Ordner, für andere Werkzeuge gespeichert:</translation>
    </message>
    <message>
        <source>&amp;Applications folder</source>
        <translation>Ordner „&amp;Programme“</translation>
    </message>
    <message>
        <source>&amp;Utilities folder</source>
        <translation>Ordner „&amp;Dienstprogramme“</translation>
    </message>
    <message>
        <source>&amp;Developer folder</source>
        <translation>Ordner „&amp;Entwickler“</translation>
    </message>
    <message>
        <source>Option &amp;6</source>
        <translation>Option &amp;6</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>MoveWindow</name>
    <message>
        <source>Destinations</source>
        <translation>Ziele</translation>
    </message>
    <message>
        <source>Options read by this contextual-menu plug-in, which is not part of Velquin:</source>
        <translation>Optionen, die dieses Kontextmenü-Plug-in liest; es gehört nicht zu Velquin:</translation>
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
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>IconWindow</name>
    <message>
        <source>Menu Icon</source>
        <translation>Menüsymbol</translation>
    </message>
    <message>
        <source>Menu icon</source>
        <translation>Menüsymbol</translation>
    </message>
    <message>
        <source>The picture Velquin Menu shows in the tray. Paste a copied file here to use its icon.</source>
        <translation>Das Bild, das Velquin Menu im Infobereich zeigt. Fügen Sie hier eine kopierte Datei ein, um ihr Symbol zu verwenden.</translation>
    </message>
    <message>
        <source>Drop an item on the well, paste a copied one there, or choose one: Velquin Menu shows its icon. Hold Alt while dropping an icon file to use the pictures inside it.</source>
        <translation>Legen Sie ein Objekt auf dem Feld ab, fügen Sie dort ein kopiertes ein oder wählen Sie eines aus: Velquin Menu zeigt sein Symbol. Halten Sie beim Ablegen einer Symboldatei Alt gedrückt, um die Bilder darin zu verwenden.</translation>
    </message>
    <message>
        <source>&amp;Standard Icon</source>
        <translation>&amp;Standardsymbol</translation>
    </message>
    <message>
        <source>&amp;Choose…</source>
        <translation>&amp;Auswählen…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
</TS>
