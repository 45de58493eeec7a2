// Archive members whose headers claim a size their data does not have. The
// claim must never size an allocation or pass for the member's content,
// and the rest of the archive stays readable.
#include "core/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <minizip/zip.h>

#include "core/PackedData.h"

#include "../support/LogCapture.h"

namespace {

// Lists the one archive of the asset folder; nothing else is listed.
class PackFileSystem : public FileSystem {
  public:
    void listDirectories(const String&, std::vector<String>&, int, bool) override {}
    void findFiles(const String&, const String& extension, std::vector<String>& out, int kind, bool, bool, bool,
                   bool) override
    {
        // Offers the archive for one combination alone, zip files in the asset folder, so other
        // searches come back empty.
        if (kind == DirAsset && extension == "zip")
            out.push_back("pack.zip");
    }
    void setupFolders(const String&) override {}
};

// The ASSERT macros return from the function they stand in, which therefore has to be void. A
// failure here ends this helper but not its caller.
void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& member : members) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip(zip, member.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        zipWriteInFileInZip(zip, member.second.data(), static_cast<unsigned>(member.second.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

// Puts four bytes together with the lowest first, so the bytes 50 4B 03 04 read as 0x04034b50 on
// any host. The uint8_t cast matters: a signed char of 0xFF would otherwise spread its sign over
// the higher bits. The caller makes sure that four bytes follow.
uint32_t read32(const std::string& bytes, size_t at)
{
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}
uint16_t read16(const std::string& bytes, size_t at)
{
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}
void write32(std::string& bytes, size_t at, uint32_t value)
{
    // The lowest byte goes first, as read32 expects: 0x7FFFFF00 is stored as 00 FF FF 7F.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// Rewrites the uncompressed size of one member in its local header and in
// the central directory alike (a reader compares the two). Returns the
// member's compressed size.
uint32_t claimSize(const std::string& path, const std::string& name, uint32_t claimed)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint32_t compressed = 0;
    // Tries each byte offset instead of walking the headers. The limit of 46 is the fixed length
    // of a central directory entry, so the field reads below stay inside the data.
    for (size_t at = 0; at + 46 <= bytes.size(); ++at) {
        const uint32_t signature = read32(bytes, at);
        // A local header has the name at 30 and its length at 26. Comparing the length too keeps a
        // longer name that merely starts alike from matching.
        if (signature == 0x04034b50 && bytes.compare(at + 30, name.size(), name) == 0 &&
            read16(bytes, at + 26) == name.size()) {
            compressed = read32(bytes, at + 18);
            write32(bytes, at + 22, claimed);
        } else if (signature == 0x02014b50 && bytes.compare(at + 46, name.size(), name) == 0 &&
                   read16(bytes, at + 28) == name.size()) {
            // In the central directory the uncompressed size stands at 24, the name length at 28
            // and the name at 46.
            write32(bytes, at + 24, claimed);
        }
    }
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return compressed;
}

class ArchiveSizeTest : public ::testing::Test {
  protected:
    // Cleans up as well when an ASSERT leaves the test early. After a full run finish() has been
    // called already, and the emptied folder name keeps it from deleting twice.
    void TearDown() override { finish(); }

    // An archive of an honest member and one of 100 bytes.
    void makePack()
    {
        // mkdtemp writes the final name into this array, so it cannot be a string literal.
        char pattern[] = "/tmp/vw_zip_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        writeZip(folder + "/pack.zip", {{"honest.txt", "kept"}, {"liar.txt", std::string(100, 'a')}});
    }
    void finish()
    {
        // The file system goes before the folder whose archive it reads.
        destroyFileSystem();
        if (!folder.empty())
            std::filesystem::remove_all(folder);
        folder.clear();
    }
    FileSystem& start()
    {
        // The directory has to be known before init() looks for archives, and the sizes must be
        // rewritten before start() is called.
        setFileSystem(new PackFileSystem);
        gFileSystem->setDirectory(DirAsset, folder);
        gFileSystem->init();
        return *gFileSystem;
    }

    std::string folder;
};

TEST_F(ArchiveSizeTest, FalseSizeClaimIsRefusedAndTheRestOfTheArchiveReads)
{
    struct Case {
        const char* name;
        uint32_t claim; // 0: a multiple of the compressed size
        const char* logged;
        bool listed; // the member is kept, to be refused when read
    };
    // 0x7FFFFF00 is 2147483392 and still fits an int, while 0xFFFFFFF0 does not. Both members are
    // dropped from the listing; the third is found out when it is read.
    const Case cases[] = {
        {"far above what the archive holds", 0x7FFFFF00u, "claims 2147483392 bytes, more than the archive holds",
         false},
        {"beyond the int range", 0xFFFFFFF0u, "claims 4294967280 bytes", false},
        {"possible but false", 0, "ends after 100 of the", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makePack();
        // For the third case this call writes 0 and serves to learn the compressed size. The next
        // one claims 500 times that, a ratio deflate can reach: 12 compressed bytes would claim
        // 6000, but the data ends after 100.
        const uint32_t compressed = claimSize(folder + "/pack.zip", "liar.txt", c.claim);
        ASSERT_GT(compressed, 0u);
        if (c.claim == 0)
            claimSize(folder + "/pack.zip", "liar.txt", compressed * 500);

        // Capturing starts before the file system does, so that messages from reading the
        // archive's listing are caught too.
        LogCapture log;
        FileSystem& fs = start();
        EXPECT_EQ(fs.fileExists("liar.txt"), c.listed);

        // Values that no failure should leave behind, so the checks show that both outputs are
        // reset.
        unsigned char* buffer = reinterpret_cast<unsigned char*>(1);
        int length = -1;
        EXPECT_FALSE(fs.readWholeFile("liar.txt", buffer, length));
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(length, 0);
        PackedData bytes;
        EXPECT_FALSE(fs.readFileToBuffer("liar.txt", DirAsset, bytes));
        EXPECT_LE(bytes.getSize(), 100);

        EXPECT_GE(log.countContaining(c.logged), 1);
        EXPECT_GE(log.countContaining("liar.txt"), 1);
        String text;
        EXPECT_TRUE(fs.readWholeFile("honest.txt", text));
        EXPECT_EQ(text, "kept");
        finish();
    }
}

} // namespace
