// Feeds arbitrary text to the listing parser of each package reader, as if a tool had printed
// it for a hostile package: parsing and checking must never crash, hang or allocate beyond the
// input's size, and a listing that passes the checks names only entries a package may hold.
#include "templates/PackageReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the tool, the rest is what it printed.
    const auto kind = static_cast<PackageReader::Kind>(data[0] % 5);
    const QByteArray output(reinterpret_cast<const char*>(data + 1),
                            static_cast<qsizetype>(size - 1));
    const PackageReader reader{kind, QStringLiteral("tool"), QStringLiteral("tool")};
    const TemplatePackage::Listing listing = reader.ParseListing(output);
    if (TemplatePackage::CheckListing(listing).isEmpty()) {
        for (const TemplatePackage::Entry& e : listing.entries) {
            if (e.special || e.path.split(u'/').contains(QLatin1String("..")) ||
                e.path.startsWith(u'/'))
                abort();
        }
    }
    reader.ExtractArguments(QStringLiteral("p.wbp"), QStringLiteral("out"),
                            {QStringLiteral("Template.ini")}, listing);
    return 0;
}
