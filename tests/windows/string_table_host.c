/* A host program with its own string table: when a network fails to load,
   the engine explains why with the host's texts.

   string_table_host LIBRARY NETWORK.NET
   The network's files are copied to a scratch folder and damaged there. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "capture.h"
#include "tarvo_functions.h"

/* Filled by main through LoadTarvoFunctions before OpenAndTell uses it. */
static TarvoFunctions tarvo;

/* Copies every file of the network (same folder and base name) into folder;
   answers the copied definition file's path. */
static int CopyNetwork(const char* definition, const char* folder, char* copy, size_t size) {
    /* _splitpath keeps the colon with the drive, the closing backslash with the directory and the
       dot with the extension, so the parts join without separators: C:\maps\town.net gives the
       pattern C:\maps\town.* */
    char drive[_MAX_DRIVE], directory[_MAX_DIR], base[_MAX_FNAME], extension[_MAX_EXT];
    _splitpath(definition, drive, directory, base, extension);
    char pattern[MAX_PATH];
    snprintf(pattern, sizeof pattern, "%s%s%s.*", drive, directory, base);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
        char from[MAX_PATH], to[MAX_PATH];
        /* cFileName holds the bare file name, so the source folder has to be put in front again. */
        snprintf(from, sizeof from, "%s%s%s", drive, directory, found.cFileName);
        snprintf(to, sizeof to, "%s\\%s", folder, found.cFileName);
        /* FALSE lets the copy replace a file left in the folder by an earlier run, damaged or not. */
        if (!CopyFileA(from, to, FALSE)) return 0;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    snprintf(copy, size, "%s\\%s%s", folder, base, extension);
    return 1;
}

static void WriteBytes(const char* path, const char* bytes, size_t size) {
    /* Binary mode keeps the bytes as given, and "w" empties an existing file first, so nothing of
       the old contents remains behind them. */
    FILE* file = fopen(path, "wb");
    if (file == NULL) return;
    fwrite(bytes, 1, size, file);
    fclose(file);
}

/* Opens the network and answers what the engine wrote to standard output. */
static void OpenAndTell(const char* network, char* written, size_t size) {
    if (!StartStdoutCapture("string_table_host.out")) {
        /* An empty text matches none of the expected lines, so a failed capture shows up as a
           failed check in main. */
        written[0] = '\0';
        return;
    }
    void* engine = tarvo.RouteingEngineCreate(network);
    StopStdoutCapture(written, size);
    Check(engine == NULL, "a damaged network does not open", network);
    /* The damaged network is expected not to open. If it does, the engine is released before the
       next case runs. */
    if (engine != NULL) tarvo.DestroyObject(engine);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: string_table_host LIBRARY NETWORK.NET\n");
        return 2;
    }
    if (!LoadTarvoFunctions(argv[1], &tarvo)) return 1;
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    /* GetTempPathA ends its path with a backslash, so the name follows directly. The bound of
       strncat leaves out the terminator, hence the 1 taken off. */
    strncat(folder, "string_table_host", sizeof folder - strlen(folder) - 1);
    /* The result is not needed: a folder left by an earlier run is used again, and without a
       folder CopyNetwork fails below. */
    CreateDirectoryA(folder, NULL);
    char network[MAX_PATH];
    if (!CopyNetwork(argv[2], folder, network, sizeof network)) {
        fprintf(stderr, "%s: cannot copy the network\n", argv[2]);
        return 1;
    }
    char links[MAX_PATH];
    strcpy(links, network);
    /* Swaps the extension of the copied definition file for the link file's. Windows ignores case
       in file names, so the capitals match either spelling. */
    strcpy(strrchr(links, '.'), ".LNK");

    char header[64];
    /* Filler without a terminator, which is why each case carries its size. */
    memset(header, 'x', sizeof header);
    struct {
        const char* damage;
        const char* bytes;
        size_t size;
        /* Nonzero deletes the link file; zero overwrites it with bytes. */
        int remove;
        const char* line;
    } const cases[] = {
        {"link file missing", NULL, 0, 1, "Could not create BuiltNetwork The network files cannot be opened\n"},
        {"link file of bytes without a header", header, sizeof header, 0,
         "Could not create BuiltNetwork A network file has no header\n"},
    };
    /* The cases share one copy of the network. The first deletes the link file and the second
       creates it again with its own bytes. */
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        if (cases[i].remove) {
            DeleteFileA(links);
        } else {
            WriteBytes(links, cases[i].bytes, cases[i].size);
        }
        char written[512];
        OpenAndTell(network, written, sizeof written);
        char what[128];
        snprintf(what, sizeof what, "%s: the host's text explains it", cases[i].damage);
        Check(strcmp(written, cases[i].line) == 0, what, written);
    }

    char pattern[MAX_PATH];
    snprintf(pattern, sizeof pattern, "%s\\*", folder);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search != INVALID_HANDLE_VALUE) {
        /* RemoveDirectoryA removes only an empty folder, so the files go first. The pattern also
           finds "." and "..", on which DeleteFileA merely fails. */
        do {
            char path[MAX_PATH];
            snprintf(path, sizeof path, "%s\\%s", folder, found.cFileName);
            DeleteFileA(path);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder);
    printf("%d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
