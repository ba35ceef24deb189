<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>Velquin</name>
    <message>
        <source>SelectAnItem</source>
        <translation>Select an Item</translation>
    </message>
    <message>
        <source>UpdateSelectedItem</source>
        <translation>Replace the Selected Item</translation>
    </message>
    <message>
        <source>Select Text</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>Display App</source>
        <translation>Show Applications and Folders Only</translation>
    </message>
    <message>
        <source>Quit Alerts</source>
        <translation>Do you want to save the changes to this list before quitting?</translation>
    </message>
    <message>
        <source>List Alerts</source>
        <translation>Do you want to save the changes to this list before switching lists?</translation>
    </message>
    <message>
        <source>SaveWebLocation</source>
        <translation>Save a Web or Mail Location</translation>
    </message>
    <message>
        <source>New Website</source>
        <translation>&amp;Web Address</translation>
    </message>
    <message>
        <source>New MailAdd</source>
        <translation>&amp;Mail Address</translation>
    </message>
    <message>
        <source>Add Webs</source>
        <translation>Add to the &amp;List</translation>
    </message>
    <message>
        <source>Website Err</source>
        <translation>Please enter a web or mail address.</translation>
    </message>
    <message>
        <source>Location Address</source>
        <translation>&amp;Address:</translation>
    </message>
    <message>
        <source>Web Location</source>
        <translation>Web Location</translation>
    </message>
    <message>
        <source>Mail Address</source>
        <translation>Mail Address</translation>
    </message>
    <message>
        <source>Location Err Disk Full</source>
        <translation>The location could not be saved: the disk is full. Nothing was changed.</translation>
    </message>
    <message>
        <source>Location Err Write</source>
        <translation>The location could not be saved: this folder or name cannot be written. Nothing was changed.</translation>
    </message>
    <message>
        <source>Location Refused</source>
        <translation>“%1” was not opened</translation>
    </message>
    <message>
        <source>Location Refused Scheme</source>
        <translation>Its address begins with “%1:”, which this kind of location does not open.</translation>
    </message>
    <message>
        <source>ExportAsLauncher</source>
        <translation>Export as Launcher</translation>
    </message>
    <message>
        <source>Export Err Templates</source>
        <translation>The launcher could not be exported: the launcher templates of Velquin Editor are missing. Reinstall Velquin Editor.</translation>
    </message>
    <message>
        <source>Export Err Disk Full</source>
        <translation>The launcher could not be exported: the disk is full. Nothing was changed.</translation>
    </message>
    <message>
        <source>Export Err Write</source>
        <translation>The launcher could not be exported: that folder or name cannot be written. Nothing was changed.</translation>
    </message>
    <message>
        <source>ChooseIcon</source>
        <translation>Choose an Icon</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Update Text</source>
        <translation>Replace Item…</translation>
    </message>
    <message>
        <source>Delete Text</source>
        <translation>Delete Item</translation>
    </message>
    <message>
        <source>MoveUp Text</source>
        <translation>Move Up</translation>
    </message>
    <message>
        <source>MoveDw Text</source>
        <translation>Move Down</translation>
    </message>
    <message>
        <source>About Text</source>
        <translation>About Velquin…</translation>
    </message>
    <message>
        <source>menu01</source>
        <translation>Browse Volumes</translation>
    </message>
    <message>
        <source>menu02</source>
        <translation>Favorites Items</translation>
    </message>
    <message>
        <source>menu03</source>
        <translation>Velquin</translation>
    </message>
    <message>
        <source>menu04</source>
        <translation>Open Document</translation>
    </message>
    <message>
        <source>menu05</source>
        <translation>Open Folder</translation>
    </message>
    <message>
        <source>menu06</source>
        <translation>Open Web Page</translation>
    </message>
    <message>
        <source>menu07</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>menu08</source>
        <translation>Applications</translation>
    </message>
    <message>
        <source>menu09</source>
        <translation>Favorites</translation>
    </message>
    <message>
        <source>menu10</source>
        <translation>Developer</translation>
    </message>
    <message>
        <source>menu12</source>
        <translation>Recent Items</translation>
    </message>
    <message>
        <source>item err</source>
        <translation>No Items</translation>
    </message>
    <message>
        <source>appl err</source>
        <translation>No Applications</translation>
    </message>
    <message>
        <source>List Read Err</source>
        <translation>This list’s file could not be read whole: it is damaged or too long, or cannot be read. What could be read is shown; before the first save the file is kept beside it, “(backup)” added to its name.</translation>
    </message>
    <message>
        <source>Save Err</source>
        <translation>The list could not be saved. Your changes are kept; check that the Preferences folder can be written, then save again.</translation>
    </message>
    <message>
        <source>Velquin Editor</source>
        <translation>Velquin Editor</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>Separator</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Items</translation>
    </message>
    <message>
        <source>no tray</source>
        <translation>No system tray</translation>
    </message>
    <message>
        <source>no tray text</source>
        <translation>Velquin Menu found no system tray. Its icon appears as soon as a tray does; until then, open the menu with the command velquin-menu --popup, for example from a keyboard shortcut.</translation>
    </message>
    <message>
        <source>Browse Volumes Settings</source>
        <translation>Browse Volumes Settings</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Setting Err</source>
        <translation>The setting could not be saved, so it is left as it was. Check that the Preferences folder can be written to, then try again.</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Applications</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favorites</translation>
    </message>
    <message>
        <source>Developer</source>
        <translation>Developer</translation>
    </message>
    <message>
        <source>Utilities</source>
        <translation>Utilities</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Desktop</translation>
    </message>
    <message>
        <source>File Manager</source>
        <translation>File Manager</translation>
    </message>
    <message>
        <source>Browse Volumes</source>
        <translation>Browse Volumes</translation>
    </message>
    <message>
        <source>Favorites Items</source>
        <translation>Favorites Items</translation>
    </message>
    <message>
        <source>Velquin</source>
        <translation>Velquin</translation>
    </message>
    <message>
        <source>Open Document</source>
        <translation>Open Document</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Open Folder</translation>
    </message>
    <message>
        <source>Open Web Page</source>
        <translation>Open Web Page</translation>
    </message>
    <message>
        <source>Change Menu Icon</source>
        <translation>Change Menu Icon</translation>
    </message>
    <message>
        <source>Icon Err</source>
        <translation>This item has no picture that can become the menu icon. The menu icon is left as it was.</translation>
    </message>
    <message>
        <source>Icon Save Err</source>
        <translation>The menu icon could not be changed, so it is left as it was. Check that the folder ~/.local/share/velquin can be written to, then try again.</translation>
    </message>
    <message>
        <source>search field</source>
        <translation>Search the menu</translation>
    </message>
    <message>
        <source>search placeholder</source>
        <translation>Type to search</translation>
    </message>
    <message>
        <source>search more</source>
        <translation>%1 more: type more to narrow the list</translation>
    </message>
    <message>
        <source>search none</source>
        <translation>No matches</translation>
    </message>
</context>
</TS>
