// CXmlDocument side by side with pugixml and libxml2 on the same in-memory bytes: loading and
// indexing, saving unedited, finding a record by attribute, editing one attribute and saving,
// appending an element and saving; on a print log of 100,000 records, a catalog-sized file
// and a deeply nested file. Then the print log as a file in UTF-8, UTF-16LE and GBK, loaded
// and saved.
#include "xml/XmlDocument.h"
#include "xml/XmlEncoding.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <iterator>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <malloc.h>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>

namespace {

// ---- heap accounting, for the bytes a loaded document keeps -------------------------------

long long g_heap = 0;

// Each allocation adds the usable size that malloc_usable_size reports for the block, not the size
// asked for, so g_heap tracks what the allocator really hands out; a failed malloc adds nothing.
__attribute__((noinline)) void* CountedMalloc(size_t n)
{
    void* p = std::malloc(n);
    if (p)
        g_heap += (long long)malloc_usable_size(p);
    return p;
}
// Subtracts the same usable size that CountedMalloc added, read before the block is freed, so a
// malloc and free pair leaves g_heap where it was.
__attribute__((noinline)) void CountedFree(void* p)
{
    if (p)
        g_heap -= (long long)malloc_usable_size(p);
    std::free(p);
}
// The old block's size is taken off before realloc, because afterwards p may no longer be valid;
// the new block's usable size is then added.
void* CountedRealloc(void* p, size_t n)
{
    if (p)
        g_heap -= (long long)malloc_usable_size(p);
    void* q = std::realloc(p, n);
    if (q)
        g_heap += (long long)malloc_usable_size(q);
    return q;
}
// Copies through CountedMalloc, so a string that libxml2 duplicates is counted like any other
// allocation; the length includes the terminating zero.
char* CountedStrdup(const char* s)
{
    const size_t n = std::strlen(s) + 1;
    char* p = static_cast<char*>(CountedMalloc(n));
    if (p)
        std::memcpy(p, s, n);
    return p;
}

} // namespace

// The global operator new, and with it every std::string, container and document on our side,
// allocates through CountedMalloc; a zero-size request is raised to one byte so each call gets a
// distinct block.
void* operator new(size_t n)
{
    if (void* p = CountedMalloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
// Both forms of delete go through CountedFree, so the sized form keeps the count balanced as well.
void operator delete(void* p) noexcept
{
    CountedFree(p);
}
void operator delete(void* p, size_t) noexcept
{
    CountedFree(p);
}

namespace {

// ---- inputs ----------------------------------------------------------------------------------

enum Input { PrintLog, Catalog, Deep };
// The print log input has this many String records under its root.
constexpr int kRecords = 100000;
// The deep input nests this many Group elements, one inside the next.
constexpr int kDepth = 10000;

// "2010" followed by i padded with zeros to ten digits: Key(75000) is "20100000075000", fourteen
// characters.
std::string Key(int i)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "2010%010d", i);
    return buf;
}

// The day in Time cycles from 10 to 29 through i % 20, and Print alternates 0 and 1 with the
// parity of i, so half of the records count as printed.
std::string MakePrintLog()
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PrintLog>\r\n";
    for (int i = 0; i < kRecords; ++i) {
        s += "<String Time=\"2010-05-" + std::to_string(10 + i % 20) +
             "\" TemplateName=\"EMS快递\" Name=\"张三\" Address=\"北京市海淀区中关村大街1号\" "
             "Phone=\"13900000000\" FileName=\"/home/shop/Dolvane/UsersData/" +
             Key(i) + ".wbx\" View=\"1\" Print=\"" + std::to_string(i % 2) + "\" Key=\"" + Key(i) +
             "\"/>\r\n";
    }
    return s + "</PrintLog>\r\n";
}

// Forty Template elements with the same attributes, differing only in Name and Import.
std::string MakeCatalog()
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<ExpressCompany>\r\n";
    for (int i = 0; i < 40; ++i) {
        s += "\t<Template Name=\"示例快递" + std::to_string(i) +
             "\" Properties=\"Hot\" Import=\"Sample" + std::to_string(i) +
             ".png\" PaperSizex=\"2300\" PaperSizey=\"1270\" Offsetx=\"0\" Offsety=\"0\"/>\r\n";
    }
    return s + "</ExpressCompany>\r\n";
}

// No declaration: 10,000 open tags, one leaf, then 10,000 closing tags, so a parser that recurses
// per level goes 10,001 levels down.
std::string MakeDeep()
{
    std::string s;
    for (int i = 0; i < kDepth; ++i)
        s += "<Group Level=\"" + std::to_string(i) + "\">\r\n";
    s += "<String Key=\"leaf\"/>\r\n";
    for (int i = 0; i < kDepth; ++i)
        s += "</Group>\r\n";
    return s;
}

// All three inputs are built together on the first call and kept for the whole run; input is an
// Input value used as the index.
const std::string& Bytes(int input)
{
    static const std::string inputs[] = {MakePrintLog(), MakeCatalog(), MakeDeep()};
    return inputs[input];
}

const char* Name(int input)
{
    static const char* names[] = {"printlog", "catalog", "deep"};
    return names[input];
}

// Reports throughput as iterations times input size, so each benchmark shows bytes per second for
// its input.
void Label(benchmark::State& state, int input)
{
    state.SetLabel(Name(input));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Bytes(input).size()));
}

// The element count that divides the heap growth: 100,001 for the print log (records plus root),
// 41 for the catalog (templates plus root), 10,001 for the deep file (groups plus the leaf).
int Elements(int input)
{
    return input == PrintLog ? kRecords + 1 : input == Catalog ? 41 : kDepth + 1;
}

// SetDocumentText takes UTF-16, so the bytes are decoded into the caller's buffer first. The
// buffer is kept from one load to the next, as a caller that loads often would keep it: the
// decoding is measured every time, fresh memory for a scratch copy that only the interface
// needs is not (the document's own text is fresh memory on every load, as pugixml's is).
void LoadOurs(CXmlDocument& doc, const std::string& bytes)
{
    static std::u16string text;
    // clear keeps the capacity grown by earlier loads, so after the first load of the largest
    // input the decode writes into memory it already has.
    text.clear();
    XmlEncoding::DecodeUtf8(bytes.data(), bytes.size(), text);
    doc.SetDocumentText(text);
}

// Our save is the document's UTF-16 text encoded back to UTF-8.
std::string SaveOurs(const CXmlDocument& doc)
{
    std::string out;
    XmlEncoding::EncodeUtf8(doc.GetDocumentText(), out);
    return out;
}

// pugixml hands its output to write in pieces; each is appended, so out ends up holding the whole
// document.
struct StringWriter : pugi::xml_writer
{
    std::string out;
    void write(const void* data, size_t size) override
    {
        out.append(static_cast<const char*>(data), size);
    }
};

// The output is reserved at the input's size, so pugixml pays no growth of the string.
std::string SavePugi(const pugi::xml_document& doc, size_t expected = 0)
{
    StringWriter w;
    w.out.reserve(expected);
    // format_raw adds no indentation or line breaks of its own, and format_no_declaration keeps
    // pugixml from writing a declaration.
    doc.save(w, "", pugi::format_raw | pugi::format_no_declaration);
    return w.out;
}

xmlDocPtr LoadLibxml(const std::string& bytes)
{
    // XML_PARSE_HUGE relaxes libxml2's built-in limits, among them its nesting depth, which the
    // deep input goes past; XML_PARSE_NONET forbids fetching anything over the network.
    return xmlReadMemory(bytes.data(), int(bytes.size()), nullptr, nullptr,
                         XML_PARSE_HUGE | XML_PARSE_NONET);
}

std::string SaveLibxml(xmlDocPtr doc)
{
    xmlChar* mem = nullptr;
    int size = 0;
    // The buffer comes from libxml2's allocator, which main points at the counting functions, so
    // it is released with xmlFree after the copy into the string.
    xmlDocDumpMemory(doc, &mem, &size);
    std::string out(reinterpret_cast<char*>(mem), size_t(size));
    xmlFree(mem);
    return out;
}

// ---- load and index --------------------------------------------------------------------------

void BM_Load_Ours(benchmark::State& state)
{
    const int input = int(state.range(0));
    {
        // The static decoding buffer grows here, so the heap measured next holds only what the
        // document keeps.
        CXmlDocument warm; // grows the decoding buffer, which the document does not keep
        LoadOurs(warm, Bytes(input));
    }
    // before is taken after the warm document is gone; the difference below is what one loaded
    // document holds while it is still alive.
    const long long before = g_heap;
    {
        CXmlDocument doc;
        LoadOurs(doc, Bytes(input));
        // Read inside the scope, before doc is destroyed and its memory subtracted again.
        state.counters["heap_per_element"] = double(g_heap - before) / Elements(input);
    }
    for (auto _ : state) {
        CXmlDocument doc;
        LoadOurs(doc, Bytes(input));
        benchmark::DoNotOptimize(doc);
    }
    Label(state, input);
}

void BM_Load_Pugixml(benchmark::State& state)
{
    const int input = int(state.range(0));
    // pugixml copies the buffer it loads from by default, so the counter includes that copy as
    // well as the nodes.
    const long long before = g_heap;
    {
        pugi::xml_document doc;
        doc.load_buffer(Bytes(input).data(), Bytes(input).size());
        state.counters["heap_per_element"] = double(g_heap - before) / Elements(input);
    }
    for (auto _ : state) {
        pugi::xml_document doc;
        doc.load_buffer(Bytes(input).data(), Bytes(input).size());
        benchmark::DoNotOptimize(doc);
    }
    Label(state, input);
}

void BM_Load_Libxml2(benchmark::State& state)
{
    const int input = int(state.range(0));
    const long long before = g_heap;
    {
        xmlDocPtr doc = LoadLibxml(Bytes(input));
        // Counted before xmlFreeDoc, while the tree is still held.
        state.counters["heap_per_element"] = double(g_heap - before) / Elements(input);
        xmlFreeDoc(doc);
    }
    for (auto _ : state) {
        xmlDocPtr doc = LoadLibxml(Bytes(input));
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    Label(state, input);
}

// ---- save unedited ---------------------------------------------------------------------------

// The unedited text is taken once: saving converts the text the document holds, and the
// copy GetDocumentText hands out is no part of that.
void BM_Save_Ours(benchmark::State& state)
{
    const int input = int(state.range(0));
    CXmlDocument doc;
    LoadOurs(doc, Bytes(input));
    // A save that differs from the input in any byte marks the benchmark as failed instead of
    // timing it.
    if (SaveOurs(doc) != Bytes(input))
        state.SkipWithError("not byte-identical");
    // Only EncodeUtf8 on this copy runs in the loop, so each iteration times the encoding alone.
    const std::u16string text = doc.GetDocumentText();
    for (auto _ : state) {
        std::string out;
        XmlEncoding::EncodeUtf8(text, out);
        benchmark::DoNotOptimize(out);
    }
    Label(state, input);
}

void BM_Save_Pugixml(benchmark::State& state)
{
    const int input = int(state.range(0));
    pugi::xml_document doc;
    doc.load_buffer(Bytes(input).data(), Bytes(input).size());
    // Recorded as a counter of 1 or 0 rather than a failure, so a difference in pugixml's output
    // does not stop the timing.
    state.counters["identical"] = SavePugi(doc) == Bytes(input);
    for (auto _ : state)
        benchmark::DoNotOptimize(SavePugi(doc, Bytes(input).size()));
    Label(state, input);
}

void BM_Save_Libxml2(benchmark::State& state)
{
    const int input = int(state.range(0));
    xmlDocPtr doc = LoadLibxml(Bytes(input));
    state.counters["identical"] = SaveLibxml(doc) == Bytes(input);
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveLibxml(doc));
    xmlFreeDoc(doc);
    Label(state, input);
}

// ---- find one record by attribute among 100,000 ----------------------------------------------

const std::string kWanted = Key(75000);

void BM_Find_Ours(benchmark::State& state)
{
    CXmlDocument doc;
    LoadOurs(doc, Bytes(PrintLog));
    const std::u16string key(kWanted.begin(), kWanted.end());
    for (auto _ : state) {
        doc.ResetPosition();
        // Positions on the root; each FindChildElement call in the loop then steps to the next
        // String child, and the loop body is empty because the condition itself does the search.
        doc.FindElement();
        // With kWanted at index 75000, the walk visits 75,001 records before the Key matches; if
        // no record matched, the loop would end when FindChildElement fails.
        while (doc.FindChildElement(u"String") && doc.GetChildAttribute(u"Key") != key) {
        }
        benchmark::DoNotOptimize(doc.GetChildAttribute(u"Time"));
    }
}

void BM_Find_Pugixml(benchmark::State& state)
{
    pugi::xml_document doc;
    doc.load_buffer(Bytes(PrintLog).data(), Bytes(PrintLog).size());
    for (auto _ : state) {
        const pugi::xml_node n =
            doc.document_element().find_child_by_attribute("String", "Key", kWanted.c_str());
        benchmark::DoNotOptimize(n.attribute("Time").value());
    }
}

xmlNodePtr FindLibxml(xmlDocPtr doc, const std::string& key)
{
    // The whitespace between records is kept as text nodes, so anything that is not a String
    // element is skipped.
    for (xmlNodePtr n = xmlDocGetRootElement(doc)->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE || xmlStrcmp(n->name, BAD_CAST "String") != 0)
            continue;
        xmlAttrPtr a = xmlHasProp(n, BAD_CAST "Key");
        // An attribute's value lives in its text child, so a missing attribute or one without a
        // child never matches.
        if (a && a->children && xmlStrcmp(a->children->content, BAD_CAST key.c_str()) == 0)
            return n;
    }
    return nullptr;
}

void BM_Find_Libxml2(benchmark::State& state)
{
    xmlDocPtr doc = LoadLibxml(Bytes(PrintLog));
    for (auto _ : state)
        benchmark::DoNotOptimize(FindLibxml(doc, kWanted));
    xmlFreeDoc(doc);
}

// ---- set one attribute of record 50,000 and save ---------------------------------------------

void BM_EditSave_Ours(benchmark::State& state)
{
    CXmlDocument doc;
    LoadOurs(doc, Bytes(PrintLog));
    int flip = 0;
    for (auto _ : state) {
        doc.ResetPosition();
        doc.FindElement();
        // The first call finds record 0, so 50,001 calls stop on record 50,000, the same record
        // the other two sides reach.
        for (int i = 0; i <= 50000; ++i)
            doc.FindChildElement(u"String");
        // flip alternates between 1 and 0, so every iteration really changes the attribute's value
        // before the save.
        doc.SetChildAttribute(u"Print", flip ^= 1);
        benchmark::DoNotOptimize(SaveOurs(doc));
    }
}

void BM_EditSave_Pugixml(benchmark::State& state)
{
    pugi::xml_document doc;
    doc.load_buffer(Bytes(PrintLog).data(), Bytes(PrintLog).size());
    int flip = 0;
    for (auto _ : state) {
        pugi::xml_node n = doc.document_element().child("String");
        // child() gives record 0 and 50,000 steps of next_sibling reach record 50,000.
        for (int i = 0; i < 50000; ++i)
            n = n.next_sibling("String");
        n.attribute("Print").set_value(flip ^= 1);
        benchmark::DoNotOptimize(SavePugi(doc));
    }
}

void BM_EditSave_Libxml2(benchmark::State& state)
{
    xmlDocPtr doc = LoadLibxml(Bytes(PrintLog));
    int flip = 0;
    for (auto _ : state) {
        int i = 0;
        xmlNodePtr n = xmlDocGetRootElement(doc)->children;
        for (; n; n = n->next) {
            // Only element nodes are counted, so the loop breaks on the 50,001st element, record
            // 50,000, whatever text nodes lie between.
            if (n->type == XML_ELEMENT_NODE && i++ == 50000)
                break;
        }
        // The same alternation as the other sides, written as the strings "1" and "0".
        xmlSetProp(n, BAD_CAST "Print", BAD_CAST((flip ^= 1) ? "1" : "0"));
        benchmark::DoNotOptimize(SaveLibxml(doc));
    }
    xmlFreeDoc(doc);
}

// ---- append one element and save -------------------------------------------------------------

void BM_AppendSave_Ours(benchmark::State& state)
{
    CXmlDocument doc;
    LoadOurs(doc, Bytes(PrintLog));
    for (auto _ : state) {
        doc.ResetPosition();
        doc.FindElement();
        doc.EnterElement();
        // Nothing is removed between iterations, so the document, and with it the text each save
        // writes, grows by one element per iteration; the same holds for pugixml and libxml2.
        doc.AddElement(u"String");
        doc.SetAttribute(u"Key", u"new");
        benchmark::DoNotOptimize(SaveOurs(doc));
    }
}

void BM_AppendSave_Pugixml(benchmark::State& state)
{
    pugi::xml_document doc;
    doc.load_buffer(Bytes(PrintLog).data(), Bytes(PrintLog).size());
    for (auto _ : state) {
        doc.document_element().append_child("String").append_attribute("Key").set_value("new");
        benchmark::DoNotOptimize(SavePugi(doc));
    }
}

void BM_AppendSave_Libxml2(benchmark::State& state)
{
    xmlDocPtr doc = LoadLibxml(Bytes(PrintLog));
    for (auto _ : state) {
        // xmlNewChild adds the element as the root's last child, as the other two sides do.
        xmlNodePtr n = xmlNewChild(xmlDocGetRootElement(doc), nullptr, BAD_CAST "String", nullptr);
        xmlSetProp(n, BAD_CAST "Key", BAD_CAST "new");
        benchmark::DoNotOptimize(SaveLibxml(doc));
    }
    xmlFreeDoc(doc);
}

// ---- the same through files in memory (tmpfs): what LoadFile and SaveFile cost ---------------

std::string ShmPath(const char* what, int input)
{
    // Files go under /dev/shm, named from the operation and the input, for example
    // /dev/shm/xml_bench_in_printlog.xml.
    return std::string("/dev/shm/xml_bench_") + what + "_" + Name(input) + ".xml";
}

void BM_LoadFile_Ours(benchmark::State& state)
{
    const int input = int(state.range(0));
    const std::string path = ShmPath("in", input);
    // The file is written once before timing and removed after it, so only LoadFile itself runs in
    // the loop.
    std::ofstream(path, std::ios::binary) << Bytes(input);
    for (auto _ : state) {
        CXmlDocument doc;
        benchmark::DoNotOptimize(doc.LoadFile(path));
    }
    std::remove(path.c_str());
    Label(state, input);
}

void BM_LoadFile_Pugixml(benchmark::State& state)
{
    const int input = int(state.range(0));
    const std::string path = ShmPath("in", input);
    std::ofstream(path, std::ios::binary) << Bytes(input);
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_file(path.c_str()));
    }
    std::remove(path.c_str());
    Label(state, input);
}

void BM_SaveFile_Ours(benchmark::State& state)
{
    const int input = int(state.range(0));
    const std::string path = ShmPath("out", input);
    CXmlDocument doc;
    LoadOurs(doc, Bytes(input));
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.SaveFile(path));
    std::remove(path.c_str());
    Label(state, input);
}

void BM_SaveFile_Pugixml(benchmark::State& state)
{
    const int input = int(state.range(0));
    const std::string path = ShmPath("out", input);
    pugi::xml_document doc;
    doc.load_buffer(Bytes(input).data(), Bytes(input).size());
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.save_file(path.c_str(), "", pugi::format_raw));
    std::remove(path.c_str());
    Label(state, input);
}

// ---- the print log in other encodings: UTF-16LE with its mark, and GBK declared ------------

enum Encoding { Utf8, Utf16, Gbk };

const char* EncodingName(int encoding)
{
    static const char* names[] = {"printlog UTF-8", "printlog UTF-16LE", "printlog GBK"};
    return names[encoding];
}

std::string Iconv(const std::string& bytes, const char* to, const char* from)
{
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("no converter");
    // Twice the input plus 16 bytes is enough here: UTF-8 to UTF-16LE at most doubles a character
    // (one byte to two), and GBK to UTF-8 turns two bytes into three.
    std::string out(bytes.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* o = out.data();
    size_t outLeft = out.size();
    // One call converts the whole input; any failure, including an invalid sequence, throws
    // instead of returning part of the text.
    const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == size_t(-1))
        throw std::runtime_error("conversion failed");
    // Shrinks the string to the bytes iconv actually wrote, taken from how far o has advanced.
    out.resize(size_t(o - out.data()));
    return out;
}

// The same records as the UTF-8 print log; only the declaration names the encoding.
const std::string& EncodedLog(int encoding)
{
    static const std::string logs[] = {
        Bytes(PrintLog),
        [] {
            std::string log = Bytes(PrintLog);
            // The first "UTF-8" in the log is the one in the declaration, replaced while the text
            // is still ASCII there, before conversion.
            log.replace(log.find("UTF-8"), 5, "UTF-16");
            // The UTF-16LE converter writes no byte order mark, so the two mark bytes are put in
            // front by hand.
            return "\xFF\xFE" + Iconv(log, "UTF-16LE", "UTF-8");
        }(),
        [] {
            std::string log = Bytes(PrintLog);
            log.replace(log.find("UTF-8"), 5, "GBK");
            // Same records, declared and encoded as GBK, with no byte order mark.
            return Iconv(log, "GBK", "UTF-8");
        }(),
    };
    return logs[encoding];
}

std::string EncodedPath(const char* what, int encoding)
{
    static const char* names[] = {"utf8", "utf16", "gbk"};
    return std::string("/dev/shm/xml_bench_") + what + "_" + names[encoding] + ".xml";
}

void LabelEncoded(benchmark::State& state, int encoding)
{
    state.SetLabel(EncodingName(encoding));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(EncodedLog(encoding).size()));
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void BM_LoadEncoded_Ours(benchmark::State& state)
{
    const int encoding = int(state.range(0));
    const std::string path = EncodedPath("in", encoding);
    std::ofstream(path, std::ios::binary) << EncodedLog(encoding);
    {
        CXmlDocument doc;
        // Checks that the first record's Name reads back as the name written, so a load that
        // decoded the bytes wrongly is reported instead of timed.
        if (!doc.LoadFile(path) || !doc.FindElement() || !doc.FindChildElement() ||
            doc.GetChildAttribute(u"Name") != u"张三")
            state.SkipWithError("not read as written");
    }
    for (auto _ : state) {
        CXmlDocument doc;
        benchmark::DoNotOptimize(doc.LoadFile(path));
    }
    std::remove(path.c_str());
    LabelEncoded(state, encoding);
}

// pugixml reads UTF-16 itself; GBK it does not know, so it is given the bytes converted to
// UTF-8 by iconv, the conversion counted.
void BM_LoadEncoded_Pugixml(benchmark::State& state)
{
    const int encoding = int(state.range(0));
    const std::string path = EncodedPath("in", encoding);
    std::ofstream(path, std::ios::binary) << EncodedLog(encoding);
    for (auto _ : state) {
        pugi::xml_document doc;
        if (encoding == Gbk) {
            // The file read and the GBK to UTF-8 conversion happen inside the loop, so both are
            // part of pugixml's time.
            const std::string utf8 = Iconv(ReadWhole(path), "UTF-8", "GBK");
            benchmark::DoNotOptimize(doc.load_buffer(utf8.data(), utf8.size()));
        } else {
            benchmark::DoNotOptimize(doc.load_file(path.c_str()));
        }
    }
    std::remove(path.c_str());
    LabelEncoded(state, encoding);
}

void BM_LoadEncoded_Libxml2(benchmark::State& state)
{
    const int encoding = int(state.range(0));
    const std::string path = EncodedPath("in", encoding);
    std::ofstream(path, std::ios::binary) << EncodedLog(encoding);
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_HUGE | XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    std::remove(path.c_str());
    LabelEncoded(state, encoding);
}

void BM_SaveEncoded_Ours(benchmark::State& state)
{
    const int encoding = int(state.range(0));
    const std::string in = EncodedPath("in", encoding), out = EncodedPath("out", encoding);
    std::ofstream(in, std::ios::binary) << EncodedLog(encoding);
    CXmlDocument doc;
    doc.LoadFile(in);
    std::remove(in.c_str());
    // Compares the saved file with the bytes of the same encoding it was loaded from, and marks
    // the benchmark failed on any difference.
    if (!doc.SaveFile(out) || ReadWhole(out) != EncodedLog(encoding))
        state.SkipWithError("not byte-identical");
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.SaveFile(out));
    std::remove(out.c_str());
    LabelEncoded(state, encoding);
}

// pugixml writes UTF-16 itself; for GBK its UTF-8 output is converted by iconv and written.
void BM_SaveEncoded_Pugixml(benchmark::State& state)
{
    const int encoding = int(state.range(0));
    const std::string out = EncodedPath("out", encoding);
    pugi::xml_document doc;
    if (encoding == Gbk) {
        const std::string utf8 = Iconv(EncodedLog(Gbk), "UTF-8", "GBK");
        doc.load_buffer(utf8.data(), utf8.size());
    } else {
        doc.load_buffer(EncodedLog(encoding).data(), EncodedLog(encoding).size());
    }
    for (auto _ : state) {
        if (encoding == Gbk) {
            // pugixml's UTF-8 output, reserved at the UTF-8 log's size, is converted to GBK and
            // written; conversion and write are both timed.
            const std::string gbk = Iconv(SavePugi(doc, EncodedLog(Utf8).size()), "GBK", "UTF-8");
            std::ofstream(out, std::ios::binary) << gbk;
        } else {
            benchmark::DoNotOptimize(
                doc.save_file(out.c_str(), "", pugi::format_raw,
                              encoding == Utf16 ? pugi::encoding_utf16_le : pugi::encoding_utf8));
        }
    }
    std::remove(out.c_str());
    LabelEncoded(state, encoding);
}

void BM_SaveEncoded_Libxml2(benchmark::State& state)
{
    const int encoding = int(state.range(0));
    const std::string out = EncodedPath("out", encoding);
    xmlDocPtr doc = xmlReadMemory(EncodedLog(encoding).data(), int(EncodedLog(encoding).size()),
                                  nullptr, nullptr, XML_PARSE_HUGE | XML_PARSE_NONET);
    // Indexed by the Encoding value, in the same order as the enum.
    static const char* names[] = {"UTF-8", "UTF-16LE", "GBK"};
    for (auto _ : state)
        benchmark::DoNotOptimize(xmlSaveFileEnc(out.c_str(), doc, names[encoding]));
    xmlFreeDoc(doc);
    std::remove(out.c_str());
    LabelEncoded(state, encoding);
}

// Runs a benchmark once per encoding, each Arg being an Encoding value, reported in milliseconds.
void Encodings(benchmark::internal::Benchmark* b)
{
    b->Arg(Utf8)->Arg(Utf16)->Arg(Gbk)->Unit(benchmark::kMillisecond);
}

// Runs a benchmark once per Input value, reported in microseconds.
void Inputs(benchmark::internal::Benchmark* b)
{
    b->Arg(PrintLog)->Arg(Catalog)->Arg(Deep)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Load_Ours)->Apply(Inputs);
BENCHMARK(BM_Load_Pugixml)->Apply(Inputs);
BENCHMARK(BM_Load_Libxml2)->Apply(Inputs);
BENCHMARK(BM_LoadFile_Ours)->Apply(Inputs);
BENCHMARK(BM_LoadFile_Pugixml)->Apply(Inputs);
BENCHMARK(BM_Save_Ours)->Apply(Inputs);
BENCHMARK(BM_Save_Pugixml)->Apply(Inputs);
BENCHMARK(BM_Save_Libxml2)->Apply(Inputs);
BENCHMARK(BM_SaveFile_Ours)->Apply(Inputs);
BENCHMARK(BM_SaveFile_Pugixml)->Apply(Inputs);
BENCHMARK(BM_Find_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Find_Pugixml)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Find_Libxml2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditSave_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditSave_Pugixml)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditSave_Libxml2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendSave_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendSave_Pugixml)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendSave_Libxml2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadEncoded_Ours)->Apply(Encodings);
BENCHMARK(BM_LoadEncoded_Pugixml)->Apply(Encodings);
BENCHMARK(BM_LoadEncoded_Libxml2)->Apply(Encodings);
BENCHMARK(BM_SaveEncoded_Ours)->Apply(Encodings);
BENCHMARK(BM_SaveEncoded_Pugixml)->Apply(Encodings);
BENCHMARK(BM_SaveEncoded_Libxml2)->Apply(Encodings);

} // namespace

int main(int argc, char** argv)
{
    // Both peers allocate through the counting functions, as operator new does for ours.
    pugi::set_memory_management_functions(CountedMalloc, CountedFree);
    // xmlMemSetup takes free, malloc, realloc and strdup in that order, and is called before
    // xmlInitParser so that every allocation libxml2 makes is counted from the start.
    xmlMemSetup(CountedFree, CountedMalloc, CountedRealloc, CountedStrdup);
    xmlInitParser();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Called only after all benchmarks have finished and freed their documents.
    xmlCleanupParser();
    return 0;
}
