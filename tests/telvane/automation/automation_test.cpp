/*
 * Checks the automation layer from its small value types up to the loader: identifiers, result
 * codes, variants, argument checks, the registry's text and file, and the creation of objects
 * through it. Refusals are mostly tables of cases run through one loop, where SCOPED_TRACE names
 * the case that failed. Registry tests work on a RegistryData in memory or on a file inside a
 * TempFolder. The loader test joins the two ends: it writes class entries with Registry::Update
 * and lets a Loader find them in the same file.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include "telvane/automation/guid.h"
#include "telvane/automation/hresult.h"
#include "telvane/automation/loader.h"
#include "telvane/automation/registry.h"
#include "telvane/automation/type_info.h"
#include "telvane/automation/variant.h"

namespace telvane::automation {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        // The test's name and the process id keep parallel runs apart. There is no current test
        // outside a running one, so a TempFolder can only be made inside a test, and two in the
        // same test would share one folder.
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_path =
            fs::temp_directory_path() / (std::string("telvane-") + info->name() + "-" + std::to_string(::getpid()));
        // Process ids are used again, so a run that was killed may have left a folder of this very
        // name.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempFolder() {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

// The temporary stream is closed at the end of the statement, so the whole text is in the file
// when the function returns. Binary mode keeps line ends as given.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(GuidTest, ParsesAndPrintsTheRegistryForm) {
    // Lower-case digits go in and upper-case ones come out, so parsing takes either case while
    // printing has one form.
    const auto guid = Guid::Parse("{6a3f0c42-5b7e-4d92-8e1a-c47b20d95f18}");
    ASSERT_TRUE(guid.has_value());
    EXPECT_EQ(guid->data1, 0x6A3F0C42u);
    EXPECT_EQ(guid->data2, 0x5B7E);
    EXPECT_EQ(guid->data3, 0x4D92);
    // The last two groups fill data4 in the order written: 8E1A gives bytes 0 and 1, and
    // C47B20D95F18 gives bytes 2 to 7, so the last is 0x18.
    EXPECT_EQ(guid->data4[0], 0x8E);
    EXPECT_EQ(guid->data4[7], 0x18);
    EXPECT_EQ(guid->ToString(), "{6A3F0C42-5B7E-4D92-8E1A-C47B20D95F18}");
    EXPECT_EQ(Guid::Parse(guid->ToString()), guid);
    EXPECT_EQ(Guid{}.ToString(), "{00000000-0000-0000-0000-000000000000}");
}

TEST(GuidTest, RejectsAnythingButTheExactForm) {
    // After the empty text, each case breaks one thing: the braces, a digit too few, a digit too
    // many, a hyphen moved one place with the length still right, a digit that is not hexadecimal,
    // a space for a hyphen, and round brackets. The plus sign comes last because general number
    // conversions would accept it.
    const char* cases[] = {
        "",
        "6A3F0C42-5B7E-4D92-8E1A-C47B20D95F18",
        "{6A3F0C42-5B7E-4D92-8E1A-C47B20D95F1}",
        "{6A3F0C42-5B7E-4D92-8E1A-C47B20D95F188}",
        "{6A3F0C42-5B7E-4D92-8E1AC-47B20D95F18}",
        "{6A3F0C42-5B7E-4D92-8E1A-C47B20D95F1G}",
        "{6A3F0C42 5B7E-4D92-8E1A-C47B20D95F18}",
        "(6A3F0C42-5B7E-4D92-8E1A-C47B20D95F18)",
        "{+A3F0C42-5B7E-4D92-8E1A-C47B20D95F18}",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Guid::Parse(text).has_value());
    }
}

TEST(ResultTest, CodesKeepTheirConventionalValuesAndDescribeThemselves) {
    // Failure codes have the top bit set, so they are compared as unsigned bit patterns.
    EXPECT_EQ(static_cast<std::uint32_t>(kSelfRegTypeLib), 0x80040200u);
    EXPECT_EQ(static_cast<std::uint32_t>(kSelfRegClass), 0x80040201u);
    EXPECT_TRUE(Failed(kClassNotRegistered));
    // kFalse is a success code, so Succeeded alone does not tell it from kOk.
    EXPECT_TRUE(Succeeded(kFalse));
    EXPECT_EQ(DescribeResult(kClassNotRegistered), "0x80040154 (class not registered)");
    EXPECT_EQ(DescribeResult(MakeFailure(0x80001234)), "0x80001234 (unknown result)");
}

TEST(VariantTest, AutomationValues) {
    EXPECT_EQ(Variant().GetType(), Variant::Type::Empty);
    // True is -1 in automation, with all sixteen bits set, not 1.
    EXPECT_EQ(Variant::Bool(true).AsI2(), -1);
    EXPECT_EQ(Variant::Bool(false).AsI2(), 0);
    EXPECT_TRUE(Variant::BoolRaw(1).AsBool());
    // Any non-zero value reads as true. -32768 is 0x8000, whose low byte is zero, so a conversion
    // that kept only the low byte would fail here.
    EXPECT_TRUE(Variant::BoolRaw(-32768).AsBool());
    EXPECT_FALSE(Variant::BoolRaw(0).AsBool());
    EXPECT_EQ(Variant::Text(static_cast<const char*>(nullptr)).AsText(), "");
    std::int16_t target = 0;
    EXPECT_EQ(Variant::I2Ref(&target).AsI2Ref(), &target);
    EXPECT_EQ(Variant::I2(-5).AsI2(), -5);
    // Both sides give -1 through AsI2, so they differ only in type: equality has to compare the
    // type as well as the value.
    EXPECT_NE(Variant::I2(-1), Variant::Bool(true));
}

TEST(TypeInfoTest, ChecksArgumentCountsAndTypes) {
    const InterfaceInfo info{
        "_Test",
        Guid{},
        "",
        {{1, "Event", {{"Status", Variant::Type::I2}, {"Name", Variant::Type::Text}}, Variant::Type::Empty},
         {2, "Finish", {{"Escape", Variant::Type::Bool}}, Variant::Type::Empty},
         {3, "Widths", {{"Col0", Variant::Type::I2Ref}}, Variant::Type::Empty}},
    };
    ASSERT_NE(info.FindMethod(1), nullptr);
    EXPECT_EQ(info.FindMethod(4), nullptr);
    // Names match without regard to case, but only as a whole, as the cut-off name on the next
    // line shows.
    EXPECT_EQ(info.FindMethod("fINISH"), info.FindMethod(2));
    EXPECT_EQ(info.FindMethod("Finis"), nullptr);

    struct Case {
        const char* name;
        DispId method;
        std::vector<Variant> args;
        HRESULT expected;
    };
    std::int16_t target = 0;
    // Types must match exactly, with one exception: a BOOL parameter also takes an I2, even 5. For
    // a pointer only the type counts, so a null one passes.
    const Case cases[] = {
        {"right", 1, {Variant::I2(1), Variant::Text("x")}, kOk},
        {"too few", 1, {Variant::I2(1)}, kBadParamCount},
        {"too many", 1, {Variant::I2(1), Variant::Text("x"), Variant::I2(2)}, kBadParamCount},
        {"text for I2", 1, {Variant::Text("1"), Variant::Text("x")}, kTypeMismatch},
        {"empty for text", 1, {Variant::I2(1), Variant()}, kTypeMismatch},
        {"BOOL takes BOOL", 2, {Variant::Bool(true)}, kOk},
        {"BOOL takes I2", 2, {Variant::I2(5)}, kOk},
        {"BOOL refuses text", 2, {Variant::Text("true")}, kTypeMismatch},
        {"pointer", 3, {Variant::I2Ref(&target)}, kOk},
        {"null pointer is still a pointer", 3, {Variant::I2Ref(nullptr)}, kOk},
        {"I2 for pointer", 3, {Variant::I2(0)}, kTypeMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result of FindMethod is dereferenced unchecked, so a new case must use one of the
        // method numbers 1 to 3 declared above.
        EXPECT_EQ(CheckArguments(*info.FindMethod(c.method), c.args), c.expected);
    }
}

TEST(RegistryTest, SerialisesAndParsesBackTheSameData) {
    RegistryData data;
    // Quotes, backslashes and line breaks all have a meaning in the text form, so each must be
    // escaped on the way out and restored on the way in.
    data["HKEY_CLASSES_ROOT\\CLSID\\{X}"][""] = "Name with \"quotes\" and \\ back\nslash";
    data["HKEY_CLASSES_ROOT\\CLSID\\{X}\\InprocServer32"]["ThreadingModel"] = "Apartment";
    // Indexing alone creates a key without values, which must survive the round trip too.
    data["HKEY_CLASSES_ROOT\\CLSID\\{X}\\Control"];
    const std::string text = Registry::Serialise(data);
    RegistryData parsed;
    ASSERT_EQ(Registry::Parse(text, parsed), kOk) << text;
    EXPECT_EQ(parsed, data);
    // Key paths compare without regard to case.
    EXPECT_EQ(parsed.count("hkey_classes_root\\clsid\\{x}"), 1u);
}

TEST(RegistryTest, MalformedTextIsRefused) {
    struct Case {
        const char* name;
        const char* text;
    };
    // Apart from the two header cases and the binary junk, every text opens with a correct header,
    // so the refusal has to come from what follows it.
    const Case cases[] = {
        {"no header", "[KEY]\n@=\"x\"\n"},
        {"wrong header", "TELVANE REGISTRY 2\n"},
        {"value before any key", "TELVANE REGISTRY 1\n@=\"x\"\n"},
        {"unclosed key", "TELVANE REGISTRY 1\n[KEY\n"},
        {"empty key", "TELVANE REGISTRY 1\n[]\n"},
        {"key ending in a separator", "TELVANE REGISTRY 1\n[A\\]\n"},
        {"unquoted value", "TELVANE REGISTRY 1\n[KEY]\n@=x\n"},
        {"unterminated value", "TELVANE REGISTRY 1\n[KEY]\n@=\"x\n"},
        {"unknown escape", "TELVANE REGISTRY 1\n[KEY]\n@=\"\\t\"\n"},
        {"trailing text", "TELVANE REGISTRY 1\n[KEY]\n@=\"x\" y\n"},
        {"missing equals", "TELVANE REGISTRY 1\n[KEY]\n\"name\" \"x\"\n"},
        {"empty value name", "TELVANE REGISTRY 1\n[KEY]\n\"\"=\"x\"\n"},
        {"truncated mid-line", "TELVANE REGISTRY 1\n[KEY]\n\"Threa"},
        {"binary junk",
         "\x7f"
         "ELF\x02\x01\x01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegistryData data;
        // An entry put in beforehand shows that a refused text leaves the output empty, with
        // neither old nor half-read keys.
        data["stale"];
        EXPECT_EQ(Registry::Parse(c.text, data), kRegistryRead);
        EXPECT_TRUE(data.empty());
    }
    RegistryData data;
    // Empty text is an empty registry, though other text without a header is refused. Comments and
    // blank lines may come before the header, and lines may end in CR LF.
    EXPECT_EQ(Registry::Parse("", data), kOk);
    EXPECT_EQ(Registry::Parse("; comment\n\nTELVANE REGISTRY 1\r\n[K]\r\n@=\"v\"\r\n", data), kOk);
    EXPECT_EQ(data["K"][""], "v");
}

TEST(RegistryTest, DeleteTreeRemovesTheKeyAndEverythingBelowOnly) {
    RegistryData data;
    data["A\\B"];
    data["A\\B\\C"];
    // Lies two levels down, in other letter case, and without a key for the level between; it must
    // go all the same.
    data["a\\b\\D\\E"];
    // Begins with the same characters but is a sibling, not a child. Of the five keys, this one
    // and A remain.
    data["A\\BC"];
    data["A"];
    EXPECT_TRUE(Registry::DeleteTree(data, "A\\B"));
    EXPECT_EQ(data.size(), 2u);
    EXPECT_EQ(data.count("A\\BC"), 1u);
    EXPECT_EQ(data.count("A"), 1u);
    EXPECT_FALSE(Registry::DeleteTree(data, "A\\B"));
}

TEST(RegistryTest, FileRoundTripAndErrors) {
    TempFolder folder;
    // Neither sub nor dir exists yet, so the first Update has to create them.
    const Registry registry(folder.File("sub/dir/registry"));
    RegistryData data;
    EXPECT_EQ(registry.Read(data), kOk);  // missing file: empty registry
    EXPECT_TRUE(data.empty());

    EXPECT_EQ(registry.Update([](RegistryData& d) {
        d["K"][""] = "v";
        return kOk;
    }),
              kOk);
    std::string value;
    EXPECT_EQ(registry.ReadDefault("k", value), kOk);
    EXPECT_EQ(value, "v");
    EXPECT_EQ(registry.ReadDefault("missing", value), kClassNotRegistered);

    // A failing change writes nothing.
    EXPECT_EQ(registry.Update([](RegistryData& d) {
        // The data is emptied before the change fails, so finding K afterwards proves that nothing
        // of it reached the file.
        d.clear();
        return kFail;
    }),
              kFail);
    EXPECT_EQ(registry.ReadDefault("K", value), kOk);

    // A file that is not a registry is neither read nor overwritten.
    WriteFile(registry.Path(), "not a registry\n");
    EXPECT_EQ(registry.Read(data), kRegistryRead);
    // The change itself returns kOk, so the refusal comes from reading the file before it.
    EXPECT_EQ(registry.Update([](RegistryData&) { return kOk; }), kRegistryRead);
    std::ifstream in(registry.Path());
    std::string firstLine;
    std::getline(in, firstLine);
    EXPECT_EQ(firstLine, "not a registry");

    // A registry that cannot be written: its folder is a file.
    WriteFile(folder.File("plain"), "x");
    // A plain file in the folder's place stops the write even for root, whom a read-only folder
    // would not hinder.
    const Registry unwritable(folder.File("plain/registry"));
    EXPECT_EQ(unwritable.Update([](RegistryData&) { return kOk; }), kRegistryWrite);
}

TEST(RegistryTest, ConcurrentUpdatesKeepEveryKey) {
    TempFolder folder;
    const std::string path = folder.File("registry");
    constexpr int kThreads = 4;
    constexpr int kKeysEach = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing it; the path
        // may be a reference since the threads are joined before it goes out of scope.
        threads.emplace_back([&path, t] {
            // Each thread has a Registry object of its own, so nothing held inside a single object
            // can keep the updates apart.
            const Registry registry(path);
            for (int k = 0; k < kKeysEach; ++k) {
                registry.Update([&](RegistryData& d) {
                    d["T" + std::to_string(t) + "\\K" + std::to_string(k)][""] = "value";
                    return kOk;
                });
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    RegistryData data;
    ASSERT_EQ(Registry(path).Read(data), kOk);
    // Every update adds a different key, from T0\K0 to T3\K24. Two updates that read the same old
    // file would lose one of them, and the count would fall short of 4 * 25 = 100.
    EXPECT_EQ(data.size(), static_cast<std::size_t>(kThreads * kKeysEach));
}

TEST(RegistryTest, DefaultPathFollowsTheEnvironment) {
    const auto restore = [](const char* name, const char* old) {
        old != nullptr ? setenv(name, old, 1) : unsetenv(name);
    };
    const char* oldRegistry = std::getenv("TELVANE_REGISTRY");
    // The text is copied because later setenv and unsetenv calls may invalidate the pointer, which
    // afterwards is only compared with null.
    const std::string savedRegistry = oldRegistry != nullptr ? oldRegistry : "";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = oldConfig != nullptr ? oldConfig : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome != nullptr ? oldHome : "";

    // Each step removes the variable that won the step before, which shows the order:
    // TELVANE_REGISTRY is the whole path, XDG_CONFIG_HOME comes next, and HOME with .config is the
    // last.
    setenv("TELVANE_REGISTRY", "/tmp/explicit", 1);
    EXPECT_EQ(Registry::DefaultPath(), "/tmp/explicit");
    unsetenv("TELVANE_REGISTRY");
    setenv("XDG_CONFIG_HOME", "/tmp/config", 1);
    EXPECT_EQ(Registry::DefaultPath(), "/tmp/config/telvane/registry");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/tmp/home", 1);
    EXPECT_EQ(Registry::DefaultPath(), "/tmp/home/.config/telvane/registry");

    // The checks above are EXPECT, not ASSERT, so the function gets here even after a mismatch.
    restore("TELVANE_REGISTRY", oldRegistry != nullptr ? savedRegistry.c_str() : nullptr);
    restore("XDG_CONFIG_HOME", oldConfig != nullptr ? savedConfig.c_str() : nullptr);
    restore("HOME", oldHome != nullptr ? savedHome.c_str() : nullptr);
}

// The path of a loaded system library that has no DllGetClassObject.
std::string LibraryWithoutEntryPoints() {
    // RTLD_NOLOAD gives a handle only if the library is already in the process; otherwise it is
    // loaded now.
    void* library = ::dlopen("libm.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        library = ::dlopen("libm.so.6", RTLD_NOW);
    }
    link_map* map = nullptr;
    // The link map holds the path under which the library was really loaded, which the registry
    // entry needs. Empty text is returned if it cannot be had.
    if (library == nullptr || ::dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
        return {};
    }
    return map->l_name;
}

TEST(LoaderTest, ReportsEveryWayCreationCanFail) {
    TempFolder folder;
    const Registry registry(folder.File("registry"));
    const Guid known = *Guid::Parse("{11111111-2222-3333-4444-555555555555}");
    const Guid noModule = *Guid::Parse("{11111111-2222-3333-4444-666666666666}");
    const Guid wrongModule = *Guid::Parse("{11111111-2222-3333-4444-777777777777}");
    const std::string root = "HKEY_CLASSES_ROOT\\";
    // Each entry stops at a different stage: Bad has an identifier that does not parse, Gone names
    // a class without an entry, and Good leads to a class whose file is missing. The class with
    // the wrong module has no program name and is created by its identifier.
    ASSERT_EQ(registry.Update([&](RegistryData& d) {
        d[root + "Good.Prog.1\\CLSID"][""] = known.ToString();
        d[root + "Bad.Prog.1\\CLSID"][""] = "{not a guid}";
        d[root + "Gone.Prog.1\\CLSID"][""] = noModule.ToString();
        d[root + "CLSID\\" + known.ToString() + "\\InprocServer32"][""] = folder.File("missing.so");
        d[root + "CLSID\\" + wrongModule.ToString() + "\\InprocServer32"][""] = LibraryWithoutEntryPoints();
        return kOk;
    }),
              kOk);
    const Loader loader(registry);
    // Starts as a value that is not null, so that the first case proves a failed creation clears
    // the output.
    void* object = reinterpret_cast<void*>(1);

    struct Case {
        const char* progId;
        HRESULT expected;
    };
    // The name with a separator is refused as malformed, although a key of just that path exists.
    // Gone.Prog.1 gets past its name and fails at the class, with the same code as an unknown
    // name.
    const Case cases[] = {
        {"", kInvalidClassString},
        {"Unknown.Prog.1", kClassNotRegistered},
        {"Bad.Prog.1", kInvalidClassString},
        {"Good.Prog.1\\CLSID", kInvalidClassString},
        {"Gone.Prog.1", kClassNotRegistered},
        {"Good.Prog.1", kModuleNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progId);
        EXPECT_EQ(loader.CreateInstance(std::string(c.progId), kIidIUnknown, &object), c.expected);
        EXPECT_EQ(object, nullptr);
    }
    // The library loads but lacks the entry point, which is reported apart from a file that cannot
    // be found.
    EXPECT_EQ(loader.CreateInstance(wrongModule, kIidIUnknown, &object), kErrorInModule);
    // This class would otherwise end in kModuleNotFound, so the null output pointer takes
    // precedence.
    EXPECT_EQ(loader.CreateInstance(known, kIidIUnknown, nullptr), kNullPointer);
    EXPECT_EQ(Loader::CallModuleFunction(folder.File("missing.so"), "DllRegisterServer"), kModuleNotFound);
    EXPECT_EQ(Loader::CallModuleFunction(LibraryWithoutEntryPoints(), "DllRegisterServer"), kErrorInModule);

    WriteFile(registry.Path(), "TELVANE REGISTRY 1\n[broken\n");
    // The same name gave kModuleNotFound before the file was spoilt, so the existing loader reads
    // the registry again for this call.
    EXPECT_EQ(loader.CreateInstance(std::string("Good.Prog.1"), kIidIUnknown, &object), kRegistryRead);
}

}  // namespace
}  // namespace telvane::automation
