#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The system's own small, non-validating XML document class.
//
// The whole document is kept as one UTF-16 text with an index of where each element lies
// in it. Reading never changes the text; edits splice the text in place and shift the
// index, so everything an edit does not touch is saved exactly as it was loaded.
class CXmlDocument
{
public:
    CXmlDocument();
    explicit CXmlDocument(std::u16string_view text);
    ~CXmlDocument();

    CXmlDocument(const CXmlDocument&) = delete;
    CXmlDocument& operator=(const CXmlDocument&) = delete;

    bool SetDocumentText(std::u16string_view text);
    std::u16string GetDocumentText() const;

    bool LoadFile(const std::filesystem::path& path);
    bool SaveFile(const std::filesystem::path& path);

    std::u16string GetResultReport() const;
    bool IsDocumentWellFormed() const;

    void ResetPosition();
    void ResetCurrentPosition();
    void ResetChildPosition();

    bool FindElement(std::u16string_view name = {});
    bool FindChildElement(std::u16string_view name = {});
    bool EnterElement();
    bool LeaveElement();

    std::u16string GetText() const;
    std::u16string GetChildText() const;

    std::u16string GetAttribute(std::u16string_view name) const;
    std::u16string GetChildAttribute(std::u16string_view name) const;

    bool SetAttribute(std::u16string_view name, std::u16string_view value);
    bool SetAttribute(std::u16string_view name, int value);
    bool SetChildAttribute(std::u16string_view name, std::u16string_view value);
    bool SetChildAttribute(std::u16string_view name, int value);

    bool AddElement(std::u16string_view name);
    bool RemoveChildElement();

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};
