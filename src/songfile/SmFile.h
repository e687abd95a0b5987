#pragma once
// Reads StepMania .sm song files into the song, the music and the chart, and writes them back.
#include <string>
#include <vector>

class SmFile {
public:
    SmFile();
    ~SmFile();
    SmFile(const SmFile&) = delete;
    SmFile& operator=(const SmFile&) = delete;
    static SmFile* instance();

    bool read(const std::string& path);
    bool write(const std::string& path);
    void clearTags();
    // Forgets everything read: tags, tempo entries and whatever a save keeps aside.
    void clear();

private:
    static inline SmFile* instance_ = nullptr;
};
