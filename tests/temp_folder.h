// A temporary folder for one test, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace hushwrite::test {

// Creates a unique folder under /tmp with mkdtemp and deletes it recursively on destruction; not
// copyable, so one owner removes it.
class TempFolder {
public:
    TempFolder()
    {
        char pattern[] = "/tmp/hushwrite-test-XXXXXX";
        // A test cannot run without its folder, so failure aborts the process.
        if (!::mkdtemp(pattern))
            std::abort();
        path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing.
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    void Write(const std::string& name, const std::string& bytes) const
    {
        // The stream is a temporary, flushed and closed at the end of this statement, so a
        // following Read sees the bytes.
        std::ofstream(File(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream file(File(name), std::ios::binary);
        std::stringstream s;
        s << file.rdbuf();
        return s.str();
    }

private:
    std::string path_;
};

}  // namespace hushwrite::test
