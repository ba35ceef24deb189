<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>Launcher</name>
    <message>
        <source>Usage: velquin-launcher [--list | --open N | --help | --version]
Shows the items of this launcher in a window; choosing one opens it.
  --list     prints the path of every item that can be found, one a line
  --open N   opens the N-th of those items
  --help     shows this text
  --version  shows the version</source>
        <translation>Aufruf: velquin-launcher [--list | --open N | --help | --version]
Zeigt die Objekte dieses Starters in einem Fenster; ein gewähltes Objekt wird geöffnet.
  --list     gibt den Pfad jedes auffindbaren Objekts aus, eines pro Zeile
  --open N   öffnet das N-te dieser Objekte
  --help     zeigt diesen Text
  --version  zeigt die Version</translation>
    </message>
    <message>
        <source>The launcher “%1” has lost its list of items: the file “%2” that holds it is not beside it. Export the launcher again from Velquin Editor.</source>
        <translation>Der Starter „%1“ hat seine Objektliste verloren: Die Datei „%2“, die sie enthält, liegt nicht neben ihm. Exportieren Sie den Starter erneut aus Velquin Editor.</translation>
    </message>
    <message>
        <source>The list of items of the launcher “%1” is damaged: the file “%2” is not readable. Export the launcher again from Velquin Editor.</source>
        <translation>Die Objektliste des Starters „%1“ ist beschädigt: Die Datei „%2“ ist nicht lesbar. Exportieren Sie den Starter erneut aus Velquin Editor.</translation>
    </message>
    <message>
        <source>The list of items of the launcher “%1” cannot be read: check the permissions of the file “%2”.</source>
        <translation>Die Objektliste des Starters „%1“ kann nicht gelesen werden: Prüfen Sie die Zugriffsrechte der Datei „%2“.</translation>
    </message>
    <message>
        <source>The launcher “%1” holds no list of items. Export the launcher again from Velquin Editor.</source>
        <translation>Der Starter „%1“ enthält keine Objektliste. Exportieren Sie den Starter erneut aus Velquin Editor.</translation>
    </message>
    <message>
        <source>The list of items of the launcher “%1” is damaged. Export the launcher again from Velquin Editor.</source>
        <translation>Die Objektliste des Starters „%1“ ist beschädigt. Exportieren Sie den Starter erneut aus Velquin Editor.</translation>
    </message>
    <message>
        <source>This launcher has no item %1 that can be found.</source>
        <translation>Dieser Starter hat kein auffindbares Objekt %1.</translation>
    </message>
    <message>
        <source>“%1” could not be opened.</source>
        <translation>„%1“ konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>launcher::LauncherWindow</name>
    <message>
        <source>Items</source>
        <translation>Objekte</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>Trennlinie</translation>
    </message>
    <message>
        <source>This item cannot be found.</source>
        <translation>Dieses Objekt ist nicht auffindbar.</translation>
    </message>
    <message>
        <source>This launcher has no items.</source>
        <translation>Dieser Starter hat keine Objekte.</translation>
    </message>
    <message>
        <source>“%1” could not be opened.</source>
        <translation>„%1“ konnte nicht geöffnet werden.</translation>
    </message>
</context>
</TS>
