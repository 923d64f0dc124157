#pragma once

#include <QString>
#include <QtGlobal>

// One "Template" element of the template catalog: a courier template's display name, group
// and visibility, image file name (the key of all its files), paper size in tenths of a
// millimetre and print offset in drawing units (1/96 inch).
struct CatalogEntry
{
    QString name;          // "Name": shown to the operator; key of the pane, export, batch offset
    QString properties;    // "Properties": "Hot", "Other", "Hot_Hide", "Other_Hide" (or anything)
    QString import;        // "Import": image file name in "ViewData", ends ".png"
    qint32 paperSizeX = 0; // "PaperSizex": width
    qint32 paperSizeY = 0; // "PaperSizey": length
    qint32 offsetX = 0;    // "Offsetx"
    qint32 offsetY = 0;    // "Offsety"

    // The four numbers exactly as stored (the ribbon's offset edits and the package export
    // take the stored text, not the number). Not used when an entry is appended.
    QString paperSizeXText;
    QString paperSizeYText;
    QString offsetXText;
    QString offsetYText;

    int index = -1; // position among the root's "Template" children, from 0
};
