// The engine's five file functions over C stdio, for programs that read songs from disk.
#include "music.h"

#include <cstdio>

namespace music {

namespace {

void* fileOpen(const char* fileName) {
    return std::fopen(fileName, "rb");
}

int fileClose(void* handle) {
    return std::fclose(static_cast<FILE*>(handle));
}

uint32_t fileRead(void* buffer, uint32_t byteCount, void* handle) {
    return static_cast<uint32_t>(std::fread(buffer, 1, byteCount, static_cast<FILE*>(handle)));
}

int fileSeek(void* handle, int32_t offset, int8_t origin) {
    return std::fseek(static_cast<FILE*>(handle), offset, origin == 0 ? SEEK_SET : SEEK_CUR);
}

int32_t fileTell(void* handle) {
    return static_cast<int32_t>(std::ftell(static_cast<FILE*>(handle)));
}

} // namespace

void musicUseStdioFiles() {
    musicSetFileCallbacks(fileOpen, fileClose, fileRead, fileSeek, fileTell);
}

} // namespace music
