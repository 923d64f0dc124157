// Feeds arbitrary bytes to the waybill file reader: it must answer ok or damaged, never crash,
// hang or allocate beyond the input's size; what it reads must write back to the same values.
#include "document/WaybillFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    WaybillData header;
    WaybillFile::FromBytes(bytes, header, WaybillFile::Extent::Header);
    WaybillData whole;
    if (WaybillFile::FromBytes(bytes, whole)) {
        WaybillData again;
        if (!WaybillFile::FromBytes(WaybillFile::ToBytes(whole), again) ||
            again.arrValues != whole.arrValues || again.nPaperWidth != whole.nPaperWidth)
            abort();
    }
    return 0;
}
