/*
 * Gives each test its own temporary folder, made in SetUp and removed with everything in it in
 * TearDown. Path names a file in that folder, and Write and Read move whole files as raw bytes in
 * binary mode, so tests can compare exact bytes.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdlib.h>
#include <string>

namespace xml_test {

// A temporary folder for the files of one test, with whole-file reads and writes.
class XmlFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "xmltest.XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable string; the
        // assertion stops the test if no folder was made.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path Path(const char* name) const { return m_dir / name; }

    static void Write(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path m_dir;
};

} // namespace xml_test
