// A shift measured on the calibration sheet in millimetres becomes the template's print offset
// in drawing units of 1/96 inch: shown first, saved in the catalog only on "保存".

#include "WorkflowFixture.h"
#include "document/DrawingUnits.h"
#include "shell/OffsetFromMillimetresDlg.h"
#include "support/TestFolder.h"
#include "templates/TemplateCatalog.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <limits>

namespace {

// The conversion runs at 96 units per 25.4 mm and rounds to the nearest unit, the same way for
// negatives: 1 mm is 3.78, so 4; 0.1 mm is 0.38, so 0; 10.5 mm is 39.69, so 40. Huge inputs are
// held at ±1000000, and NaN gives 0.
TEST(DrawingUnits, MillimetresToTheNearestUnit)
{
    const struct
    {
        double mm;
        int units;
    } cases[] = {
        {0, 0},
        {25.4, 96},
        {-25.4, -96},
        {1, 4},
        {-1, -4},
        {0.1, 0},
        {0.2, 1},
        {-0.2, -1},
        {10.5, 40},
        {2.5, 9},
        {0.7, 3},
        {-0.7, -3},
        {100, 378},
        {-100, -378},
        {1e12, 1000000},
        {-1e12, -1000000},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    // Streaming the millimetre value names the failing case, since the loop has no index.
    for (const auto& c : cases)
        EXPECT_EQ(DrawingUnits::FromMillimetres(c.mm), c.units) << c.mm;
}

// The ribbon's offset boxes end at ±500: a result beyond them cannot be saved.
TEST(OffsetFromMillimetresDlg, AResultBeyondTheOffsetBoxesCannotBeSaved)
{
    // Starting at (496, -490), 1.1 mm rounds to 4 units and reaches x = 500, the last allowed
    // value, while 1.2 mm rounds to 5 and gives 501. Likewise -2.6 mm gives -10 (y = -500) and
    // -2.8 mm gives -11 (y = -501).
    COffsetFromMillimetresDlg dialog(QPoint(496, -490));
    // findChild returns the first push button it finds, so the text check confirms this is the
    // save button before its state is read.
    auto* save = dialog.findChild<QPushButton*>();
    ASSERT_NE(save, nullptr);
    ASSERT_EQ(save->text(), QStringLiteral("保存"));
    const struct
    {
        double x, y;
        bool savable;
    } cases[] = {{1.1, 0, true}, {1.2, 0, false}, {0, -2.6, true}, {0, -2.8, false}};
    // Every case sets both boxes, so no shift left over from the previous case affects the result.
    for (const auto& c : cases) {
        dialog.shiftX()->setValue(c.x);
        dialog.shiftY()->setValue(c.y);
        EXPECT_EQ(save->isEnabled(), c.savable) << c.x << "," << c.y;
    }
}

class OffsetFromMillimetres : public WorkflowTest
{
protected:
    // Fills in the dialog once it is shown, reads what it shows, then saves or cancels.
    QString Answer(double x, double y, bool save)
    {
        QString shown;
        // The command shows the dialog modally and execute returns only after it closes, so a zero
        // timer queues the answer to run once the dialog is up.
        QTimer::singleShot(0, qApp, [&] {
            auto* dialog =
                qobject_cast<COffsetFromMillimetresDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->shiftX()->setValue(x);
            dialog->shiftY()->setValue(y);
            // The label is read before accept or reject, while the dialog still exists.
            shown = dialog->findChild<QLabel*>(QStringLiteral("result"))->text();
            // A screenshot is written only when the environment variable names a folder.
            if (const QString shots = qEnvironmentVariable("DOLVANE_SCREENSHOTS"); !shots.isEmpty())
                dialog->grab().save(shots + QStringLiteral("/offset-from-millimetres.png"));
            save ? dialog->accept() : dialog->reject();
        });
        EXPECT_TRUE(Commands().execute(Cmd::OffsetFromMillimetres));
        return shown;
    }
    QPoint Stored() const
    {
        const auto entry =
            TemplateCatalog::FindByImport(folder.path(), QStringLiteral("SampleYunjie.png"));
        // A point far outside the ±500 range stands for a missing catalog entry, so the comparison
        // fails visibly instead of crashing.
        return entry ? QPoint(entry->offsetX, entry->offsetY) : QPoint(-9999, -9999);
    }
    QString Ribbon(int id) const
    {
        QString text;
        frame->GetRibbonText(id, &text);
        return text;
    }
};

TEST_F(OffsetFromMillimetres, ShowsTheNewOffsetAndSavesItOnlyOnSave)
{
    // The command needs an open template.
    EXPECT_FALSE(Commands().isEnabled(Cmd::OffsetFromMillimetres)); // no template yet
    OpenTemplate(kYunjie);
    ASSERT_TRUE(Commands().isEnabled(Cmd::OffsetFromMillimetres));
    const QPoint before = Stored();
    // The document's offset starts equal to the catalog entry's, so the later checks can tell
    // saved from unsaved.
    ASSERT_EQ(QPoint(doc()->m_nOffsetX, doc()->m_nOffsetY), before);
    // Raw bytes of the catalog file, kept to show that cancelling writes nothing.
    const QByteArray catalog = testing_support::ReadAll(folder.file("ExpressCompany.xml"));

    // 2.0 mm is 7.56 units, rounded to 8; -1.5 mm is -5.67, rounded to -6. The label shows each
    // sum with the sign written as the operator.
    const QString cancelled = Answer(2.0, -1.5, false);
    EXPECT_TRUE(
        cancelled.contains(QStringLiteral("%1 + 8 = %2").arg(before.x()).arg(before.x() + 8)))
        << cancelled.toStdString();
    EXPECT_TRUE(
        cancelled.contains(QStringLiteral("%1 - 6 = %2").arg(before.y()).arg(before.y() - 6)))
        << cancelled.toStdString();
    // Cancel leaves both the file and the open document untouched.
    EXPECT_EQ(testing_support::ReadAll(folder.file("ExpressCompany.xml")), catalog);
    EXPECT_EQ(QPoint(doc()->m_nOffsetX, doc()->m_nOffsetY), before);

    Answer(2.0, -1.5, true);
    const QPoint saved = before + QPoint(8, -6);
    // Saving updates the catalog entry, the open document and both ribbon boxes.
    EXPECT_EQ(Stored(), saved);
    EXPECT_EQ(QPoint(doc()->m_nOffsetX, doc()->m_nOffsetY), saved);
    EXPECT_EQ(Ribbon(Cmd::OffsetX), QString::number(saved.x()));
    EXPECT_EQ(Ribbon(Cmd::OffsetY), QString::number(saved.y()));

    // While positions are edited the waybill is not editable, and nothing is saved to it.
    CPromptService::queueAnswer(false);
    ASSERT_TRUE(Commands().execute(Cmd::FormEnterCoordinates));
    // Once coordinate entry begins, the command is disabled again.
    EXPECT_FALSE(Commands().isEnabled(Cmd::OffsetFromMillimetres));
}

} // namespace
