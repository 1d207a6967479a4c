#pragma once

#include <functional>
#include <map>
#include <string>

#include "telvane/automation/hresult.h"

namespace telvane::automation {

// Key paths compare without regard to ASCII case, like registry keys.
struct KeyLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// The contents of the registry: key path -> (value name -> text). The
// default value of a key has the empty name. A key may exist with no values.
using RegistryValues = std::map<std::string, std::string, KeyLess>;
using RegistryData = std::map<std::string, RegistryValues, KeyLess>;

// The object registry kept as a text file: a first line naming the format,
// then sections as in a registry export:
//
//   TELVANE REGISTRY 1
//   [HKEY_CLASSES_ROOT\CLSID\{...}]
//   @="PBXlistview Control"
//   "ThreadingModel"="Apartment"
//
// Texts are quoted; a backslash escapes a quote or a backslash. Blank lines
// and lines starting with ';' are ignored. Every read and every update holds
// a lock on a file beside the registry (the registry path plus ".lock"), and
// an update replaces the file in one rename, so concurrent registrations
// from threads or processes neither corrupt it nor lose each other's keys.
class Registry {
public:
    // $TELVANE_REGISTRY, else $XDG_CONFIG_HOME/telvane/registry, else
    // ~/.config/telvane/registry.
    static std::string DefaultPath();

    explicit Registry(std::string path = DefaultPath());

    const std::string& Path() const { return m_path; }

    // A missing file reads as an empty registry. A malformed one gives
    // kRegistryRead and leaves `data` empty.
    HRESULT Read(RegistryData& data) const;
    // Reads, applies `change` and writes back under one lock; nothing is
    // written when `change` fails. kRegistryRead for a malformed file,
    // kRegistryWrite when the file cannot be written.
    HRESULT Update(const std::function<HRESULT(RegistryData&)>& change) const;

    // The default value of a key; kClassNotRegistered when the key or its
    // value is missing.
    HRESULT ReadDefault(const std::string& key, std::string& value) const;

    static HRESULT Parse(const std::string& text, RegistryData& data);
    static std::string Serialise(const RegistryData& data);
    // Removes a key and every key below it; true when anything was removed.
    static bool DeleteTree(RegistryData& data, const std::string& key);

private:
    std::string m_path;
};

}  // namespace telvane::automation
