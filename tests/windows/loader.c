/* Loads the DLL named by its argument, calls its plugin_value, unloads it,
 * and records each step in events.txt next to the DLL's own events.  After
 * FreeLibrary it records whether the module is still mapped. */
#include <stdio.h>
#include <windows.h>

static void event(const char *line) {
    FILE *f = fopen("events.txt", "a");
    if (!f) {
        ExitProcess(90);
    }
    fputs(line, f);
    fputs("\n", f);
    fclose(f);
}

int main(int argc, char **argv) {
    char line[128];
    if (argc != 2) {
        return 2;
    }
    event("host: before LoadLibrary");
    HMODULE dll = LoadLibraryA(argv[1]);
    if (!dll) {
        snprintf(line, sizeof line, "host: LoadLibrary failed, error %lu", GetLastError());
        event(line);
        return 1;
    }
    event("host: after LoadLibrary");

    FARPROC symbol = GetProcAddress(dll, "plugin_value");
    if (symbol) {
        unsigned long long (*plugin_value)(void) = (unsigned long long (*)(void))(void *)symbol;
        snprintf(line, sizeof line, "host: plugin_value %llu", plugin_value());
        event(line);
    } else {
        event("host: no plugin_value");
    }

    event("host: before FreeLibrary");
    if (!FreeLibrary(dll)) {
        event("host: FreeLibrary failed");
        return 1;
    }
    event(GetModuleHandleA(argv[1]) ? "host: after FreeLibrary, still mapped"
                                    : "host: after FreeLibrary, unmapped");
    return 0;
}
