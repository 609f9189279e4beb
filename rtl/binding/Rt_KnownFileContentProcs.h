// The host's exports of the process's one store of what it last read from a file or wrote to
// it (platform/KnownFileContent.h), which the host keeps for all its modules and each
// module's runtime binds by name, as P(name, result, parameters). Keys are absolute paths in
// UTF-8; a digest is DigestSize bytes, not a text. GetRememberedFileContent answers the
// digest's size, -1 when none is kept, and writes it into Buffer only when it fits.
#pragma once

#include <cstdint>

#define RT_KNOWN_FILE_CONTENT_PROCS(P)                                                                       \
    P(ClientAPI_RememberFileContent, void, (const char* FileName, const char* Digest, int32_t DigestSize))   \
    P(ClientAPI_ForgetFileContent, void, (const char* FileName))                                             \
    P(ClientAPI_GetRememberedFileContent, int32_t, (const char* FileName, char* Buffer, int32_t Capacity))
