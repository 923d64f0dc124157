// Arbitrary text or file bytes, then navigation and edits driven by the rest of the input.
// Checks that nothing crashes and that edits of a well-formed document keep the index true
// to the text: the tree walked through the edited index equals that of the text parsed anew.
#include "xml/XmlDocument.h"
#include "xml/XmlTestUtil.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A file the loader reads, rewritten for every input without touching the disk.
const std::string& MemoryFile(const uint8_t* data, size_t size)
{
    static const int fd = memfd_create("xml_fuzz", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        abort();
    return path;
}

const char16_t* const kNames[] = {u"", u"a", u"b", u"id", u"String", u"x"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const bool asFile = data[0] & 1;
    const size_t textSize = std::min<size_t>(size - 2, data[1] * 16u + (data[0] >> 1));
    const uint8_t* text = data + 2;
    const uint8_t* ops = text + textSize;
    const size_t opCount = size - 2 - textSize;

    CXmlDocument doc;
    if (asFile) {
        doc.LoadFile(MemoryFile(text, textSize));
    } else {
        std::u16string units;
        for (size_t i = 0; i + 1 < textSize; i += 2)
            units.push_back(char16_t(text[i] | (text[i + 1] << 8)));
        doc.SetDocumentText(units);
    }
    const bool wellFormed = doc.IsDocumentWellFormed();
    if (doc.GetResultReport().size() > 1200)
        abort();

    for (size_t i = 0; i < opCount; ++i) {
        const uint8_t op = ops[i];
        const char16_t* name = kNames[(op >> 4) % 6];
        switch (op & 15) {
        case 0:
            doc.FindElement(name);
            break;
        case 1:
            doc.FindChildElement(name);
            break;
        case 2:
            doc.EnterElement();
            break;
        case 3:
            doc.LeaveElement();
            break;
        case 4:
            doc.GetText();
            doc.GetChildText();
            break;
        case 5:
            doc.GetAttribute(name);
            doc.GetChildAttribute(name);
            break;
        case 6:
            doc.SetAttribute(name, u"v<&'\"" + std::u16string(op >> 6, u'w'));
            break;
        case 7:
            doc.SetChildAttribute(name, int(op) - 100);
            break;
        case 8:
            doc.AddElement(name);
            break;
        case 9:
            doc.RemoveChildElement();
            break;
        case 10:
            doc.ResetPosition();
            break;
        case 11:
            doc.ResetCurrentPosition();
            break;
        case 12:
            doc.ResetChildPosition();
            break;
        default:
            doc.FindChildElement();
            break;
        }
    }
    if (wellFormed && opCount > 0) {
        if (xml_test::Walk(doc) != xml_test::Reparsed(doc))
            abort();
    }
    return 0;
}
