<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>Launcher</name>
    <message>
        <source>Usage: velquin-launcher [--list | --open N | --help | --version]
Shows the items of this launcher in a window; choosing one opens it.
  --list     prints the path of every item that can be found, one a line
  --open N   opens the N-th of those items
  --help     shows this text
  --version  shows the version</source>
        <translation>Usage: velquin-launcher [--list | --open N | --help | --version]
Shows the items of this launcher in a window; choosing one opens it.
  --list     prints the path of every item that can be found, one a line
  --open N   opens the N-th of those items
  --help     shows this text
  --version  shows the version</translation>
    </message>
    <message>
        <source>The launcher “%1” has lost its list of items: the file “%2” that holds it is not beside it. Export the launcher again from Velquin Editor.</source>
        <translation>The launcher “%1” has lost its list of items: the file “%2” that holds it is not beside it. Export the launcher again from Velquin Editor.</translation>
    </message>
    <message>
        <source>The list of items of the launcher “%1” is damaged: the file “%2” is not readable. Export the launcher again from Velquin Editor.</source>
        <translation>The list of items of the launcher “%1” is damaged: the file “%2” is not readable. Export the launcher again from Velquin Editor.</translation>
    </message>
    <message>
        <source>The list of items of the launcher “%1” cannot be read: check the permissions of the file “%2”.</source>
        <translation>The list of items of the launcher “%1” cannot be read: check the permissions of the file “%2”.</translation>
    </message>
    <message>
        <source>The launcher “%1” holds no list of items. Export the launcher again from Velquin Editor.</source>
        <translation>The launcher “%1” holds no list of items. Export the launcher again from Velquin Editor.</translation>
    </message>
    <message>
        <source>The list of items of the launcher “%1” is damaged. Export the launcher again from Velquin Editor.</source>
        <translation>The list of items of the launcher “%1” is damaged. Export the launcher again from Velquin Editor.</translation>
    </message>
    <message>
        <source>This launcher has no item %1 that can be found.</source>
        <translation>This launcher has no item %1 that can be found.</translation>
    </message>
    <message>
        <source>“%1” could not be opened.</source>
        <translation>“%1” could not be opened.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>launcher::LauncherWindow</name>
    <message>
        <source>Items</source>
        <translation>Items</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>Separator</translation>
    </message>
    <message>
        <source>This item cannot be found.</source>
        <translation>This item cannot be found.</translation>
    </message>
    <message>
        <source>This launcher has no items.</source>
        <translation>This launcher has no items.</translation>
    </message>
    <message>
        <source>“%1” could not be opened.</source>
        <translation>“%1” could not be opened.</translation>
    </message>
</context>
</TS>
