<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en_US">
<context>
    <name>Velquin</name>
    <message>
        <source>SelectAnItem</source>
        <translation>Choisir un élément</translation>
    </message>
    <message>
        <source>UpdateSelectedItem</source>
        <translation>Remplacer l’élément sélectionné</translation>
    </message>
    <message>
        <source>Select Text</source>
        <translation>Choisir</translation>
    </message>
    <message>
        <source>Display App</source>
        <translation>Afficher seulement les applications et les dossiers</translation>
    </message>
    <message>
        <source>Quit Alerts</source>
        <translation>Voulez-vous enregistrer les modifications de cette liste avant de quitter ?</translation>
    </message>
    <message>
        <source>List Alerts</source>
        <translation>Voulez-vous enregistrer les modifications de cette liste avant de changer de liste ?</translation>
    </message>
    <message>
        <source>SaveWebLocation</source>
        <translation>Enregistrer un emplacement web ou de courrier</translation>
    </message>
    <message>
        <source>New Website</source>
        <translation>Adresse &amp;web</translation>
    </message>
    <message>
        <source>New MailAdd</source>
        <translation>Adresse é&amp;lectronique</translation>
    </message>
    <message>
        <source>Add Webs</source>
        <translation>Ajouter à la lis&amp;te</translation>
    </message>
    <message>
        <source>Website Err</source>
        <translation>Veuillez saisir une adresse web ou électronique.</translation>
    </message>
    <message>
        <source>Location Address</source>
        <translation>&amp;Adresse :</translation>
    </message>
    <message>
        <source>Web Location</source>
        <translation>Emplacement web</translation>
    </message>
    <message>
        <source>Mail Address</source>
        <translation>Adresse électronique</translation>
    </message>
    <message>
        <source>Location Err Disk Full</source>
        <translation>Impossible d’enregistrer l’emplacement : le disque est plein. Rien n’a été modifié.</translation>
    </message>
    <message>
        <source>Location Err Write</source>
        <translation>Impossible d’enregistrer l’emplacement : ce dossier ou ce nom n’est pas modifiable. Rien n’a été modifié.</translation>
    </message>
    <message>
        <source>Location Refused</source>
        <translation>« %1 » n’a pas été ouvert</translation>
    </message>
    <message>
        <source>Location Refused Scheme</source>
        <translation>Son adresse commence par « %1: », que ce type d’emplacement n’ouvre pas.</translation>
    </message>
    <message>
        <source>ExportAsLauncher</source>
        <translation>Exporter comme lanceur</translation>
    </message>
    <message>
        <source>Export Err Templates</source>
        <translation>Impossible d’exporter le lanceur : les modèles de lanceur de Velquin Editor manquent. Réinstallez Velquin Editor.</translation>
    </message>
    <message>
        <source>Export Err Disk Full</source>
        <translation>Impossible d’exporter le lanceur : le disque est plein. Rien n’a été modifié.</translation>
    </message>
    <message>
        <source>Export Err Write</source>
        <translation>Impossible d’exporter le lanceur : ce dossier ou ce nom n’est pas modifiable. Rien n’a été modifié.</translation>
    </message>
    <message>
        <source>ChooseIcon</source>
        <translation>Choisir une icône</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>French</translation>
    </message>
    <message>
        <source>Update Text</source>
        <translation>Remplacer l’élément…</translation>
    </message>
    <message>
        <source>Delete Text</source>
        <translation>Supprimer l’élément</translation>
    </message>
    <message>
        <source>MoveUp Text</source>
        <translation>Monter</translation>
    </message>
    <message>
        <source>MoveDw Text</source>
        <translation>Descendre</translation>
    </message>
    <message>
        <source>About Text</source>
        <translation>À propos de Velquin…</translation>
    </message>
    <message>
        <source>menu01</source>
        <translation>Parcourir les volumes</translation>
    </message>
    <message>
        <source>menu02</source>
        <translation>Éléments favoris</translation>
    </message>
    <message>
        <source>menu03</source>
        <translation>Velquin</translation>
    </message>
    <message>
        <source>menu04</source>
        <translation>Ouvrir un document</translation>
    </message>
    <message>
        <source>menu05</source>
        <translation>Ouvrir un dossier</translation>
    </message>
    <message>
        <source>menu06</source>
        <translation>Ouvrir une page web</translation>
    </message>
    <message>
        <source>menu07</source>
        <translation>Départ</translation>
    </message>
    <message>
        <source>menu08</source>
        <translation>Applications</translation>
    </message>
    <message>
        <source>menu09</source>
        <translation>Favoris</translation>
    </message>
    <message>
        <source>menu10</source>
        <translation>Développeur</translation>
    </message>
    <message>
        <source>menu12</source>
        <translation>Éléments récents</translation>
    </message>
    <message>
        <source>item err</source>
        <translation>Aucun élément</translation>
    </message>
    <message>
        <source>appl err</source>
        <translation>Aucune application</translation>
    </message>
    <message>
        <source>List Read Err</source>
        <translation>Le fichier de cette liste n’a pas pu être lu en entier : il est endommagé, trop long ou illisible. Ce qui a pu être lu est affiché ; avant le premier enregistrement, le fichier est conservé à côté, son nom suivi de « (backup) ».</translation>
    </message>
    <message>
        <source>Save Err</source>
        <translation>La liste n’a pas pu être enregistrée. Vos modifications sont conservées ; vérifiez que le dossier Préférences est accessible en écriture, puis enregistrez à nouveau.</translation>
    </message>
    <message>
        <source>Velquin Editor</source>
        <translation>Velquin Editor</translation>
    </message>
    <message>
        <source>Separator</source>
        <translation>Séparateur</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Éléments</translation>
    </message>
    <message>
        <source>no tray</source>
        <translation>Aucune zone de notification</translation>
    </message>
    <message>
        <source>no tray text</source>
        <translation>Velquin Menu n’a trouvé aucune zone de notification. Son icône apparaîtra dès qu’il y en aura une ; d’ici là, ouvrez le menu avec la commande velquin-menu --popup, par exemple depuis un raccourci clavier.</translation>
    </message>
    <message>
        <source>Browse Volumes Settings</source>
        <translation>Réglages de Parcourir les volumes</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Setting Err</source>
        <translation>Le réglage n’a pas pu être enregistré ; il reste tel qu’il était. Vérifiez que le dossier Préférences est accessible en écriture, puis réessayez.</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Départ</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Applications</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoris</translation>
    </message>
    <message>
        <source>Developer</source>
        <translation>Développement</translation>
    </message>
    <message>
        <source>Utilities</source>
        <translation>Utilitaires</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Bureau</translation>
    </message>
    <message>
        <source>File Manager</source>
        <translation>Gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>Browse Volumes</source>
        <translation>Parcourir les volumes</translation>
    </message>
    <message>
        <source>Favorites Items</source>
        <translation>Éléments favoris</translation>
    </message>
    <message>
        <source>Velquin</source>
        <translation>Velquin</translation>
    </message>
    <message>
        <source>Open Document</source>
        <translation>Ouvrir un document</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ouvrir un dossier</translation>
    </message>
    <message>
        <source>Open Web Page</source>
        <translation>Ouvrir une page web</translation>
    </message>
    <message>
        <source>Change Menu Icon</source>
        <translation>Changer l’icône du menu</translation>
    </message>
    <message>
        <source>Icon Err</source>
        <translation>Cet élément n’a pas d’image pouvant servir d’icône du menu. L’icône du menu reste telle qu’elle était.</translation>
    </message>
    <message>
        <source>Icon Save Err</source>
        <translation>L’icône du menu n’a pas pu être changée ; elle reste telle qu’elle était. Vérifiez que le dossier ~/.local/share/velquin est accessible en écriture, puis réessayez.</translation>
    </message>
    <message>
        <source>search field</source>
        <translation>Rechercher dans le menu</translation>
    </message>
    <message>
        <source>search placeholder</source>
        <translation>Tapez pour rechercher</translation>
    </message>
    <message>
        <source>search more</source>
        <translation>%1 de plus : précisez la recherche</translation>
    </message>
    <message>
        <source>search none</source>
        <translation>Aucun résultat</translation>
    </message>
</context>
</TS>
