<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>Velquin</name>
    <message>
        <source>SelectAnItem</source>
        <translation>Objekt auswählen</translation>
    </message>
    <message>
        <source>UpdateSelectedItem</source>
        <translation>Ausgewähltes Objekt ersetzen</translation>
    </message>
    <message>
        <source>Select Text</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Display App</source>
        <translation>Nur Programme und Ordner anzeigen</translation>
    </message>
    <message>
        <source>Quit Alerts</source>
        <translation>Möchten Sie die Änderungen an dieser Liste vor dem Beenden sichern?</translation>
    </message>
    <message>
        <source>List Alerts</source>
        <translation>Möchten Sie die Änderungen an dieser Liste sichern, bevor Sie die Liste wechseln?</translation>
    </message>
    <message>
        <source>SaveWebLocation</source>
        <translation>Web- oder E-Mail-Adresse sichern</translation>
    </message>
    <message>
        <source>New Website</source>
        <translation>&amp;Web-Adresse</translation>
    </message>
    <message>
        <source>New MailAdd</source>
        <translation>E-&amp;Mail-Adresse</translation>
    </message>
    <message>
        <source>Add Webs</source>
        <translation>Zur &amp;Liste hinzufügen</translation>
    </message>
    <message>
        <source>Website Err</source>
        <translation>Bitte geben Sie eine Web- oder E-Mail-Adresse ein.</translation>
    </message>
    <message>
        <source>Location Address</source>
        <translation>&amp;Adresse:</translation>
    </message>
    <message>
        <source>Web Location</source>
        <translation>Internetadresse</translation>
    </message>
    <message>
        <source>Mail Address</source>
        <translation>E-Mail-Adresse</translation>
    </message>
    <message>
        <source>Location Err Disk Full</source>
        <translation>Die Adresse wurde nicht gesichert: Das Volume ist voll. Es wurde nichts verändert.</translation>
    </message>
    <message>
        <source>Location Err Write</source>
        <translation>Die Adresse wurde nicht gesichert: Dieser Ordner oder Name ist schreibgeschützt. Es wurde nichts verändert.</translation>
    </message>
    <message>
        <source>Location Refused</source>
        <translation>„%1“ wurde nicht geöffnet</translation>
    </message>
    <message>
        <source>Location Refused Scheme</source>
        <translation>Die enthaltene Adresse beginnt mit „%1:“. Diese Art von Verweis darf das nicht öffnen.</translation>
    </message>
    <message>
        <source>ExportAsLauncher</source>
        <translation>Als Starter exportieren</translation>
    </message>
    <message>
        <source>Export Err Templates</source>
        <translation>Der Starter wurde nicht exportiert: Die Startervorlagen von Velquin Editor fehlen. Installieren Sie Velquin Editor neu.</translation>
    </message>
    <message>
        <source>Export Err Disk Full</source>
        <translation>Der Starter wurde nicht exportiert: Das Volume ist voll. Es wurde nichts verändert.</translation>
    </message>
    <message>
        <source>Export Err Write</source>
        <translation>Der Starter wurde nicht exportiert: Ordner oder Name sind nicht beschreibbar. Es wurde nichts verändert.</translation>
    </message>
    <message>
        <source>ChooseIcon</source>
        <translation>Symbol auswählen</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>German</translation>
    </message>
    <message>
        <source>Update Text</source>
        <translation>Objekt ersetzen …</translation>
    </message>
    <message>
        <source>Delete Text</source>
        <translation>Objekt löschen</translation>
    </message>
    <message>
        <source>MoveUp Text</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>MoveDw Text</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>About Text</source>
        <translation>Über Velquin …</translation>
    </message>
    <message>
        <source>menu01</source>
        <translation>Volumes durchsuchen</translation>
    </message>
    <message>
        <source>menu02</source>
        <translation>Favoriten-Objekte</translation>
    </message>
    <message>
        <source>menu03</source>
        <translation>Velquin</translation>
    </message>
    <message>
        <source>menu04</source>
        <translation>Dokument öffnen</translation>
    </message>
    <message>
        <source>menu05</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>menu06</source>
        <translation>Webseite öffnen</translation>
    </message>
    <message>
        <source>menu07</source>
        <translation>Privat</translation>
    </message>
    <message>
        <source>menu08</source>
        <translation>Programme</translation>
    </message>
    <message>
        <source>menu09</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>menu10</source>
        <translation>Entwickler</translation>
    </message>
    <message>
        <source>menu12</source>
        <translation>Benutzte Objekte</translation>
    </message>
    <message>
        <source>item err</source>
        <translation>Keine Objekte</translation>
    </message>
    <message>
        <source>appl err</source>
        <translation>Keine Programme</translation>
    </message>
    <message>
        <source>List Read Err</source>
        <translation>Die Datei dieser Liste konnte nicht vollständig gelesen werden: Sie ist beschädigt, zu lang oder unlesbar. Was gelesen werden konnte, wird angezeigt; vor dem ersten Sichern wird die Datei daneben aufbewahrt, mit „(backup)“ am Namensende.</translation>
    </message>
    <message>
        <source>Save Err</source>
        <translation>Die Liste konnte nicht gesichert werden. Ihre Änderungen bleiben erhalten; prüfen Sie, ob in den Einstellungsordner geschrieben werden kann, und sichern Sie erneut.</translation>
    </message>
    <message>
        <source>Velquin Editor</source>
        <translation>Velquin Editor</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>Trennlinie</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Objekte</translation>
    </message>
    <message>
        <source>no tray</source>
        <translation>Kein Systembereich</translation>
    </message>
    <message>
        <source>no tray text</source>
        <translation>Velquin Menu hat keinen Systembereich (System-Tray) gefunden. Sein Symbol erscheint, sobald es einen gibt; bis dahin öffnet der Befehl velquin-menu --popup das Menü, zum Beispiel über ein Tastenkürzel.</translation>
    </message>
    <message>
        <source>Browse Volumes Settings</source>
        <translation>Einstellungen für „Volumes durchsuchen“</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Setting Err</source>
        <translation>Die Einstellung konnte nicht gesichert werden und bleibt daher unverändert. Prüfen Sie, ob in den Einstellungsordner geschrieben werden kann, und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Privat</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Programme</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>Developer</source>
        <translation>Entwickler</translation>
    </message>
    <message>
        <source>Utilities</source>
        <translation>Dienstprogramme</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Schreibtisch</translation>
    </message>
    <message>
        <source>File Manager</source>
        <translation>Dateiverwaltung</translation>
    </message>
    <message>
        <source>Browse Volumes</source>
        <translation>Volumes durchsuchen</translation>
    </message>
    <message>
        <source>Favorites Items</source>
        <translation>Favoriten-Objekte</translation>
    </message>
    <message>
        <source>Velquin</source>
        <translation>Velquin</translation>
    </message>
    <message>
        <source>Open Document</source>
        <translation>Dokument öffnen</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Open Web Page</source>
        <translation>Webseite öffnen</translation>
    </message>
    <message>
        <source>Change Menu Icon</source>
        <translation>Menüsymbol ändern</translation>
    </message>
    <message>
        <source>Icon Err</source>
        <translation>Dieses Objekt hat kein Bild, das als Menüsymbol dienen kann. Das Menüsymbol bleibt unverändert.</translation>
    </message>
    <message>
        <source>Icon Save Err</source>
        <translation>Das Menüsymbol konnte nicht geändert werden und bleibt daher unverändert. Prüfen Sie, ob in den Ordner ~/.local/share/velquin geschrieben werden kann, und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>search field</source>
        <translation>Im Menü suchen</translation>
    </message>
    <message>
        <source>search placeholder</source>
        <translation>Zum Suchen tippen</translation>
    </message>
    <message>
        <source>search more</source>
        <translation>%1 weitere: Suche genauer eingeben</translation>
    </message>
    <message>
        <source>search none</source>
        <translation>Keine Treffer</translation>
    </message>
</context>
</TS>
