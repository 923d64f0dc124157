#pragma once

#include <QColor>
#include <QIcon>

// Small 16-pixel images of the panes' trees and toolbars, drawn rather than shipped.
namespace PaneIcons {
QIcon Folder(const QColor& colour);
QIcon Document(const QColor& colour);
QIcon Field(const QColor& colour);
// One character, white on a coloured square: the toolbar buttons named by a short word.
QIcon Glyph(const QString& character, const QColor& colour);
} // namespace PaneIcons
