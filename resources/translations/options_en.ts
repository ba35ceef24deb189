<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>ItemOptionsWindow</name>
    <message>
        <source>Item Options</source>
        <translation>Item Options</translation>
    </message>
    <message>
        <source>When OK is clicked</source>
        <translation>When OK is clicked</translation>
    </message>
    <message>
        <source>&amp;Open with:</source>
        <translation>&amp;Open with:</translation>
    </message>
    <message>
        <source>The application the item opens with; Finder leaves the choice to the desktop</source>
        <translation>The application the item opens with; Finder leaves the choice to the desktop</translation>
    </message>
    <message>
        <source>Move to &amp;Trash</source>
        <translation>Move to &amp;Trash</translation>
    </message>
    <message>
        <source>Show in &amp;folder</source>
        <translation>Show in &amp;folder</translation>
    </message>
    <message>
        <source>&amp;Nothing</source>
        <translation>&amp;Nothing</translation>
    </message>
    <message>
        <source>&amp;Locked</source>
        <translation>&amp;Locked</translation>
    </message>
    <message>
        <source>&amp;Invisible</source>
        <translation>&amp;Invisible</translation>
    </message>
    <message>
        <source>T&amp;ype:</source>
        <translation>T&amp;ype:</translation>
    </message>
    <message>
        <source>&amp;Creator:</source>
        <translation>&amp;Creator:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>Icon</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Move to Trash</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Show in folder</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>Nothing</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>Locked</translation>
    </message>
    <message>
        <source>Invisible</source>
        <translation>Invisible</translation>
    </message>
    <message>
        <source>File type</source>
        <translation>File type</translation>
    </message>
    <message>
        <source>File creator</source>
        <translation>File creator</translation>
    </message>
    <message>
        <source>“%1” is on a volume without a Trash. Delete it for good? This cannot be undone.</source>
        <translation>“%1” is on a volume without a Trash. Delete it for good? This cannot be undone.</translation>
    </message>
    <message>
        <source>Delete for Good</source>
        <translation>Delete for Good</translation>
    </message>
    <message>
        <source>Only an empty folder can be moved to the Trash.</source>
        <translation>Only an empty folder can be moved to the Trash.</translation>
    </message>
    <message>
        <source>The item is locked.</source>
        <translation>The item is locked.</translation>
    </message>
    <message>
        <source>You are not allowed to change it.</source>
        <translation>You are not allowed to change it.</translation>
    </message>
    <message>
        <source>The volume is read-only.</source>
        <translation>The volume is read-only.</translation>
    </message>
    <message>
        <source>Error %1.</source>
        <translation>Error %1.</translation>
    </message>
    <message>
        <source>“%1” could not be deleted. %2</source>
        <translation>“%1” could not be deleted. %2</translation>
    </message>
    <message>
        <source>The type and creator of “%1” could not be changed. %2</source>
        <translation>The type and creator of “%1” could not be changed. %2</translation>
    </message>
    <message>
        <source>Item Options…</source>
        <translation>Item Options…</translation>
    </message>
    <message>
        <source>Choose an item to see its options</source>
        <translation>Choose an item to see its options</translation>
    </message>
</context>
</TS>
