<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en_US">
<context>
    <name>ItemOptionsWindow</name>
    <message>
        <source>Item Options</source>
        <translation>Options de l’élément</translation>
    </message>
    <message>
        <source>When OK is clicked</source>
        <translation>Quand vous cliquez sur OK</translation>
    </message>
    <message>
        <source>&amp;Open with:</source>
        <translation>&amp;Ouvrir avec :</translation>
    </message>
    <message>
        <source>The application the item opens with; Finder leaves the choice to the desktop</source>
        <translation>L’application qui ouvre l’élément ; Finder laisse le choix au bureau</translation>
    </message>
    <message>
        <source>Move to &amp;Trash</source>
        <translation>Mettre à la &amp;corbeille</translation>
    </message>
    <message>
        <source>Show in &amp;folder</source>
        <translation>Afficher dans le &amp;dossier</translation>
    </message>
    <message>
        <source>&amp;Nothing</source>
        <translation>&amp;Rien</translation>
    </message>
    <message>
        <source>&amp;Locked</source>
        <translation>&amp;Verrouillé</translation>
    </message>
    <message>
        <source>&amp;Invisible</source>
        <translation>&amp;Invisible</translation>
    </message>
    <message>
        <source>T&amp;ype:</source>
        <translation>&amp;Type :</translation>
    </message>
    <message>
        <source>&amp;Creator:</source>
        <translation>Cré&amp;ateur :</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>Icône</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Move to Trash</source>
        <translation>Mettre à la corbeille</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>Rien</translation>
    </message>
    <message>
        <source>Locked</source>
        <translation>Verrouillé</translation>
    </message>
    <message>
        <source>Invisible</source>
        <translation>Invisible</translation>
    </message>
    <message>
        <source>File type</source>
        <translation>Type de fichier</translation>
    </message>
    <message>
        <source>File creator</source>
        <translation>Créateur du fichier</translation>
    </message>
    <message>
        <source>“%1” is on a volume without a Trash. Delete it for good? This cannot be undone.</source>
        <translation>« %1 » se trouve sur un volume sans corbeille. Le supprimer définitivement ? Cette action est irréversible.</translation>
    </message>
    <message>
        <source>Delete for Good</source>
        <translation>Supprimer définitivement</translation>
    </message>
    <message>
        <source>Only an empty folder can be moved to the Trash.</source>
        <translation>Seul un dossier vide peut être mis à la corbeille.</translation>
    </message>
    <message>
        <source>The item is locked.</source>
        <translation>L’élément est verrouillé.</translation>
    </message>
    <message>
        <source>You are not allowed to change it.</source>
        <translation>Vous n’avez pas le droit de le modifier.</translation>
    </message>
    <message>
        <source>The volume is read-only.</source>
        <translation>Le volume est en lecture seule.</translation>
    </message>
    <message>
        <source>Error %1.</source>
        <translation>Erreur %1.</translation>
    </message>
    <message>
        <source>“%1” could not be deleted. %2</source>
        <translation>« %1 » n’a pas pu être supprimé. %2</translation>
    </message>
    <message>
        <source>The type and creator of “%1” could not be changed. %2</source>
        <translation>Le type et le créateur de « %1 » n’ont pas pu être modifiés. %2</translation>
    </message>
    <message>
        <source>Item Options…</source>
        <translation>Options de l’élément…</translation>
    </message>
    <message>
        <source>Choose an item to see its options</source>
        <translation>Choisissez un élément pour voir ses options</translation>
    </message>
</context>
</TS>
