#include "songfile/SmFile.h"

SmFile::SmFile() { instance_ = this; }
SmFile::~SmFile()
{
    if (instance_ == this)
        instance_ = nullptr;
}
SmFile* SmFile::instance() { return instance_; }

// Placeholders until the reader and writer are built.
bool SmFile::read(const std::string&) { return false; }
bool SmFile::write(const std::string&) { return false; }
void SmFile::clearTags() {}
void SmFile::clear() { clearTags(); }
