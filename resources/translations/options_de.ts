<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>ItemOptionsWindow</name>
    <message>
        <source>Item Options</source>
        <translation>Objektoptionen</translation>
    </message>
    <message>
        <source>When OK is clicked</source>
        <translation>Beim Klick auf OK</translation>
    </message>
    <message>
        <source>&amp;Open with:</source>
        <translation>&amp;Öffnen mit:</translation>
    </message>
    <message>
        <source>The application the item opens with; Finder leaves the choice to the desktop</source>
        <translation>Die Anwendung, mit der das Objekt geöffnet wird; Finder überlässt die Wahl der Arbeitsumgebung</translation>
    </message>
    <message>
        <source>Move to &amp;Trash</source>
        <translation>In den &amp;Papierkorb legen</translation>
    </message>
    <message>
        <source>Show in &amp;folder</source>
        <translation>Im Ordner &amp;zeigen</translation>
    </message>
    <message>
        <source>&amp;Nothing</source>
        <translation>&amp;Nichts</translation>
    </message>
    <message>
        <source>&amp;Locked</source>
        <translation>&amp;Geschützt</translation>
    </message>
    <message>
        <source>&amp;Invisible</source>
        <translation>&amp;Unsichtbar</translation>
    </message>
    <message>
        <source>T&amp;ype:</source>
        <translation>&amp;Typ:</translation>
    </message>
    <message>
        <source>&amp;Creator:</source>
        <translation>&amp;Ersteller:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>Symbol</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Anwendung</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>In den Papierkorb legen</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Im Ordner zeigen</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>Nichts</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>Geschützt</translation>
    </message>
    <message>
        <source>Invisible</source>
        <translation>Unsichtbar</translation>
    </message>
    <message>
        <source>File type</source>
        <translation>Dateityp</translation>
    </message>
    <message>
        <source>File creator</source>
        <translation>Dateiersteller</translation>
    </message>
    <message>
        <source>“%1” is on a volume without a Trash. Delete it for good? This cannot be undone.</source>
        <translation>„%1“ liegt auf einem Datenträger ohne Papierkorb. Endgültig löschen? Dies kann nicht rückgängig gemacht werden.</translation>
    </message>
    <message>
        <source>Delete for Good</source>
        <translation>Endgültig löschen</translation>
    </message>
    <message>
        <source>Only an empty folder can be moved to the Trash.</source>
        <translation>Nur ein leerer Ordner kann in den Papierkorb gelegt werden.</translation>
    </message>
    <message>
        <source>The item is locked.</source>
        <translation>Das Objekt ist geschützt.</translation>
    </message>
    <message>
        <source>You are not allowed to change it.</source>
        <translation>Sie dürfen es nicht ändern.</translation>
    </message>
    <message>
        <source>The volume is read-only.</source>
        <translation>Der Datenträger ist schreibgeschützt.</translation>
    </message>
    <message>
        <source>Error %1.</source>
        <translation>Fehler %1.</translation>
    </message>
    <message>
        <source>“%1” could not be deleted. %2</source>
        <translation>„%1“ konnte nicht gelöscht werden. %2</translation>
    </message>
    <message>
        <source>The type and creator of “%1” could not be changed. %2</source>
        <translation>Typ und Ersteller von „%1“ konnten nicht geändert werden. %2</translation>
    </message>
    <message>
        <source>Item Options…</source>
        <translation>Objektoptionen …</translation>
    </message>
    <message>
        <source>Choose an item to see its options</source>
        <translation>Wählen Sie ein Objekt, um seine Optionen zu sehen</translation>
    </message>
</context>
</TS>
