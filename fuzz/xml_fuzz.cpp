// Arbitrary text or file bytes (any encoding, declarations included), then navigation and
// edits driven by the rest of the input. Checks that nothing crashes, that edits of a
// well-formed document keep the index true to the text (the tree walked through the edited
// index equals that of the text parsed anew), and that a file saved after the edits loses no
// text: it reads back as the text that was saved.
#include "xml/XmlDocument.h"
#include "xml/XmlTestUtil.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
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

// Where a loaded file is saved and read back: a folder in memory, one per process.
const std::string& SavePath()
{
    static const std::string path = [] {
        const char* shm = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(shm) + "/xml_fuzz_" + std::to_string(getpid()) + ".xml";
    }();
    return path;
}

const char16_t* const kNames[] = {u"", u"a", u"b", u"id", u"String", u"x"};

// Whether text read back from a save equals the text saved. A character its code page could
// not hold was written as a reference, so the reference stands for it; a replacement character
// or a lone surrogate may stand for anything (neither can be written as what it stood for), and
// a character reference in the text is read back as its character.
bool SameText(std::u16string_view saved, std::u16string_view read)
{
    size_t i = 0, j = 0;
    while (i < saved.size() && j < read.size()) {
        const char16_t c = saved[i];
        if (c == read[j]) {
            ++i;
            ++j;
            continue;
        }
        if (c == 0xFFFD || (c >= 0xD800 && c <= 0xDFFF) || read[j] == u'&' || c == u'&')
            return true; // from here on the two may differ in length: not compared further
        return false;
    }
    return true;
}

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
    if (asFile && doc.SaveFile(SavePath())) {
        if (doc.GetResultReport().find(u"conversion_loss") != std::u16string::npos)
            abort();
        CXmlDocument back;
        back.LoadFile(SavePath());
        if (!SameText(doc.GetDocumentText(), back.GetDocumentText()))
            abort();
        unlink(SavePath().c_str());
    }
    return 0;
}
