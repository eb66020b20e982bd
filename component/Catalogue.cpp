// The editing component's list of lexers, empty: the editor colours no language, so none of the
// component's lexers is built. A lexer module that registers itself is still found by name or id.
#include <cstring>
#include <vector>

#include "ILexer.h"
#include "Scintilla.h"
#include "SciLexer.h"

#include "LexerModule.h"
#include "Catalogue.h"

using namespace Scintilla;

namespace {
std::vector<LexerModule*>& modules()
{
    static std::vector<LexerModule*> registered;
    return registered;
}
int nextLanguage = SCLEX_AUTOMATIC + 1;
} // namespace

const LexerModule* Catalogue::Find(int language)
{
    for (const LexerModule* module : modules())
        if (module->GetLanguage() == language)
            return module;
    return nullptr;
}

const LexerModule* Catalogue::Find(const char* languageName)
{
    if (!languageName)
        return nullptr;
    for (const LexerModule* module : modules())
        if (module->languageName && std::strcmp(module->languageName, languageName) == 0)
            return module;
    return nullptr;
}

void Catalogue::AddLexerModule(LexerModule* module)
{
    if (module->GetLanguage() == SCLEX_AUTOMATIC)
        module->language = nextLanguage++;
    modules().push_back(module);
}

int Scintilla_LinkLexers()
{
    return 1;
}
