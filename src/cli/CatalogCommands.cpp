// dolvane-cli catalog list: every catalog entry with its attributes.
// dolvane-cli template fields NAME: a template's fields with their positions.

#include "cli/CliCommand.h"
#include "templates/TemplateCatalog.h"
#include "templates/TemplateLayout.h"
#include "templates/XmlFile.h"
#include "xml/XmlDocument.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The catalog lists nothing both when it is empty and when it cannot be read; a script must
// be able to tell the two apart.
bool CatalogReadable(const QString& folder)
{
    CXmlDocument doc;
    // The parsed document is used only for this test and is then dropped. The commands read the
    // catalog again through TemplateCatalog.
    if (XmlFile::Load(doc, TemplateCatalog::CatalogPath(folder)))
        return true;
    CliErr(QStringLiteral("dolvane-cli: 无法读取模板目录 %1.\n")
               .arg(TemplateCatalog::CatalogPath(folder)));
    return false;
}

// Only the single argument "list" is accepted. No argument, extra ones or any other word print the
// usage and return 2, while an unreadable catalog returns 1.
int CatalogCommand(const CliContext& ctx)
{
    if (ctx.args != QStringList{QStringLiteral("list")}) {
        CliErr(QStringLiteral("用法: dolvane-cli catalog list\n"));
        return 2;
    }
    if (!CatalogReadable(ctx.programFolder))
        return 1;
    QJsonArray entries;
    // Each entry becomes one JSON object, in the order ListAll returns them, with its index
    // carried alongside its attributes.
    for (const CatalogEntry& e : TemplateCatalog::ListAll(ctx.programFolder)) {
        entries.append(QJsonObject{
            {QStringLiteral("index"), e.index},
            {QStringLiteral("Name"), e.name},
            {QStringLiteral("Properties"), e.properties},
            {QStringLiteral("Import"), e.import},
            {QStringLiteral("PaperSizex"), e.paperSizeX},
            {QStringLiteral("PaperSizey"), e.paperSizeY},
            {QStringLiteral("Offsetx"), e.offsetX},
            {QStringLiteral("Offsety"), e.offsetY},
        });
    }
    CliOut(QString::fromUtf8(QJsonDocument(entries).toJson()));
    return 0;
}

// The return comes after the switch, so Universal and any value outside the listed cases both give
// "universal".
QString GroupName(FieldGroup group)
{
    switch (group) {
    case FieldGroup::Recipient:
        return QStringLiteral("recipient");
    case FieldGroup::Sender:
        return QStringLiteral("sender");
    case FieldGroup::Universal:
        break;
    }
    return QStringLiteral("universal");
}

int TemplateCommand(const CliContext& ctx)
{
    // The command needs exactly "fields" and one name. Any other shape prints the usage and
    // returns 2.
    if (ctx.args.size() != 2 || ctx.args[0] != QLatin1String("fields")) {
        CliErr(QStringLiteral("用法: dolvane-cli template fields 模板名称\n"));
        return 2;
    }
    const QString& folder = ctx.programFolder;
    if (!CatalogReadable(folder))
        return 1;
    // The display name as the catalog pane shows it, or else the image file name.
    auto entry = TemplateCatalog::FindByName(folder, ctx.args[1]);
    if (!entry)
        entry = TemplateCatalog::FindByImport(folder, ctx.args[1]);
    if (!entry) {
        CliErr(QStringLiteral("dolvane-cli: 模板目录中没有名为 %1 的模板.\n").arg(ctx.args[1]));
        return 1;
    }

    // The element file and the coordinate file are both named after the layout derived from the
    // entry's image file name.
    const QString layout = TemplateLayout::LayoutFileName(entry->import);
    const QList<TemplateField> fields =
        TemplateLayout::ReadFieldList(TemplateLayout::ElementPath(folder, layout));
    // The document's coordinate list: field k's X at n-1-2k, its Y at n-2-2k.
    QVector<qint32> offsets(2 * fields.size(), 0);
    // The offsets start at zero, so a field with no stored position keeps 0,0 and is reported as
    // not placed.
    const QString coordinatePath = TemplateLayout::CoordinatePath(folder, layout);
    if (!TemplateLayout::ReadPositions(coordinatePath, offsets)) {
        CliErr(
            QStringLiteral("dolvane-cli: 坐标文件 %1 中的 \"Move\" 元素多于模板的控件 (%2 个).\n")
                .arg(coordinatePath)
                .arg(fields.size()));
        return 1;
    }

    QJsonArray list;
    // The list is read from the back. With 3 fields, n is 6: field 0 takes X from index 5 and Y
    // from index 4, and field 2 takes X from index 1 and Y from index 0.
    const qsizetype n = offsets.size();
    for (qsizetype k = 0; k < fields.size(); ++k) {
        const TemplateField& f = fields[k];
        const int x = offsets[n - 1 - 2 * k];
        const int y = offsets[n - 2 - 2 * k];
        // "placed" is false only when both coordinates are zero, so a field stored exactly at 0,0
        // is also reported as not placed.
        list.append(QJsonObject{
            {QStringLiteral("index"), int(k)},
            {QStringLiteral("group"), GroupName(f.group)},
            {QStringLiteral("label"), f.label},
            {QStringLiteral("notes"), f.notes},
            {QStringLiteral("role"), f.role},
            {QStringLiteral("default"), f.defaultText},
            {QStringLiteral("kind"),
             f.kind == FieldKind::YesNo ? QStringLiteral("yesno") : QStringLiteral("text")},
            {QStringLiteral("x"), x},
            {QStringLiteral("y"), y},
            {QStringLiteral("placed"), x != 0 || y != 0},
        });
    }
    // "imageExists" only reports whether the image file is on disk. A missing image does not make
    // the command fail.
    const QJsonObject result{
        {QStringLiteral("name"), entry->name},
        {QStringLiteral("import"), entry->import},
        {QStringLiteral("elementFile"), TemplateLayout::ElementPath(folder, layout)},
        {QStringLiteral("coordinateFile"), coordinatePath},
        {QStringLiteral("imageExists"),
         QFileInfo::exists(TemplateLayout::ImagePath(folder, entry->import))},
        {QStringLiteral("fields"), list},
    };
    CliOut(QString::fromUtf8(QJsonDocument(result).toJson()));
    return 0;
}

} // namespace

// Both commands register during static initialization with the default CliNeeds::Gui.
DOLVANE_CLI_COMMAND("catalog", "catalog list", CatalogCommand);
DOLVANE_CLI_COMMAND("template", "template fields 模板名称", TemplateCommand);
