#include "analysis/DivisionTable.h"
#include "analysis/OrderAnalysis.h"

#include <QString>
#include <cstddef>
#include <cstdint>

// Any pasted text, in every mode (the smart mode on the shipped division table) and with the
// full-name switch both ways, must analyse without a crash or a hang.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int mode = int(data[0] & 7) - 2; // -2..5: the five modes and a few others
    const int suffix = data[0] & 8;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const auto width = [](const QString& s) { return int(s.size()) * 12; };
    static const std::unique_ptr<DivisionTable> divisions =
        DivisionTable::Load(QStringLiteral(DOLVANE_SOURCE_DIR "/data/Division/Divisions.txt"));
    if (!divisions)
        __builtin_trap();
    const OrderAnalysis r = AnalyseOrderText(text, mode, suffix, width, divisions.get());
    const QList<std::optional<QString>> values =
        RecipientFieldValues(r, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    if (values.size() != 9)
        __builtin_trap();
    if (r.outcome == OrderAnalysis::Outcome::Fill && !r.postcode.endsWith(QStringLiteral("\\7")))
        __builtin_trap();
    // A message goes with a fill only in the smart mode, where it names the fields left open.
    if (r.outcome == OrderAnalysis::Outcome::Fill && !r.message.isEmpty() && mode != ModeSmart)
        __builtin_trap();
    return 0;
}
