<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en_US">
<context>
    <name>Launcher</name>
    <message>
        <source>Usage: velquin-launcher [--list | --open N | --help | --version]
Shows the items of this launcher in a window; choosing one opens it.
  --list     prints the path of every item that can be found, one a line
  --open N   opens the N-th of those items
  --help     shows this text
  --version  shows the version</source>
        <translation>Utilisation : velquin-launcher [--list | --open N | --help | --version]
Affiche les éléments de ce lanceur dans une fenêtre ; en choisir un l’ouvre.
  --list     affiche le chemin de chaque élément trouvé, un par ligne
  --open N   ouvre le N-ième de ces éléments
  --help     affiche ce texte
  --version  affiche la version</translation>
    </message>
    <message>
        <source>The launcher “%1” has lost its list of items: the file “%2” that holds it is not beside it. Export the launcher again from Velquin Editor.</source>
        <translation>Le lanceur « %1 » a perdu sa liste d’éléments : le fichier « %2 » qui la contient n’est pas à côté de lui. Exportez à nouveau le lanceur depuis Velquin Editor.</translation>
    </message>
    <message>
        <source>The list of items of the launcher “%1” is damaged: the file “%2” is not readable. Export the launcher again from Velquin Editor.</source>
        <translation>La liste d’éléments du lanceur « %1 » est endommagée : le fichier « %2 » est illisible. Exportez à nouveau le lanceur depuis Velquin Editor.</translation>
    </message>
    <message>
        <source>The list of items of the launcher “%1” cannot be read: check the permissions of the file “%2”.</source>
        <translation>La liste d’éléments du lanceur « %1 » ne peut pas être lue : vérifiez les autorisations du fichier « %2 ».</translation>
    </message>
    <message>
        <source>The launcher “%1” holds no list of items. Export the launcher again from Velquin Editor.</source>
        <translation>Le lanceur « %1 » ne contient aucune liste d’éléments. Exportez à nouveau le lanceur depuis Velquin Editor.</translation>
    </message>
    <message>
        <source>The list of items of the launcher “%1” is damaged. Export the launcher again from Velquin Editor.</source>
        <translation>La liste d’éléments du lanceur « %1 » est endommagée. Exportez à nouveau le lanceur depuis Velquin Editor.</translation>
    </message>
    <message>
        <source>This launcher has no item %1 that can be found.</source>
        <translation>Ce lanceur n’a pas d’élément %1 qui puisse être trouvé.</translation>
    </message>
    <message>
        <source>“%1” could not be opened.</source>
        <translation>« %1 » n’a pas pu être ouvert.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>launcher::LauncherWindow</name>
    <message>
        <source>Items</source>
        <translation>Éléments</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>Séparateur</translation>
    </message>
    <message>
        <source>This item cannot be found.</source>
        <translation>Cet élément est introuvable.</translation>
    </message>
    <message>
        <source>This launcher has no items.</source>
        <translation>Ce lanceur n’a aucun élément.</translation>
    </message>
    <message>
        <source>“%1” could not be opened.</source>
        <translation>« %1 » n’a pas pu être ouvert.</translation>
    </message>
</context>
</TS>
