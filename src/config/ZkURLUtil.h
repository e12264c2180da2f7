#pragma once

#include <optional>
#include <string>

#include "platform/base/Value.h"

// Paths of the client's two folders, and reads of shipped files with their decoding. Thread-safe.
class ZkURLUtil {
public:
    // The bundle file whose whole content is the key of the encoded resource files.
    static constexpr const char* kResourceKeyFileName = "zkres.key";
    // The user's documents folder; the only directory type the client uses.
    static constexpr unsigned kDocumentDirectory = 9;

    // Folder of that type + the name's last path component; "" for a type the client has no
    // folder for.
    static std::string dataFilePathWithFileName_WithDirType(const std::string& name,
                                                            unsigned dirType);
    // Folder of that type + the relative path as given.
    static std::string dataFilePathWithFilePath_WithDirType(const std::string& relativePath,
                                                            unsigned dirType);
    // Bundle folder + the name's last path component.
    static std::string appPathWithFileName(const std::string& name);
    // Bundle folder + the relative path as given.
    static std::string appPathWithFilePath(const std::string& relativePath);

    // The bytes of a bundle file; a leading "file://" is dropped. nullopt when it cannot be read.
    static std::optional<pf::Bytes> dataFromZkUrl(const std::string& location);
    // The bytes of a bundle file, decoded with the resource key unless the setting
    // "sysfile_encode" reads false. nullopt (and *error, when given) when the file is missing or
    // its encoding is malformed.
    static std::optional<pf::Bytes> encryptDataFromZkUrl(const std::string& location,
                                                         std::string* error = nullptr);
    // encryptDataFromZkUrl read as UTF-8 text up to the first zero byte; nullopt for text that is
    // not UTF-8.
    static std::optional<std::string> encryptStringFromFileZkUrl(const std::string& location,
                                                                 std::string* error = nullptr);
};
