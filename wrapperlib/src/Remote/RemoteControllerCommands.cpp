// The command table: names, usage, help and details texts, and the bodies
// bound to this console.

#include "wrapperlib/src/Remote/RemoteController.h"

namespace Vellmar::WrapperLib {

namespace {
// Puts line breaks between the lines, not after the last one unless asked: "a" and "b" give
// "a\nb", or "a\nb\n" with finalLineBreak. GetHelp adds nothing after the details, so this flag
// decides how the reply ends.
std::string Lines(std::initializer_list<const char*> lines, bool finalLineBreak)
{
    std::string text;
    bool first = true;
    for (const char* line : lines)
    {
        // The conversion to std::string is what makes this a concatenation; two plain character
        // pointers cannot be added.
        text += (first ? "" : "\n") + std::string(line);
        first = false;
    }
    return finalLineBreak ? text + "\n" : text;
}

// The command's own word is passed in so that set, set1 and set2 share one text while their
// examples show the name the user typed. The four leading spaces are part of the text, since
// GetHelp does not indent details.
std::string SetDetails(const std::string& word)
{
    return "    By default, sets the mapped value.\n"
           "    If the values ends with a 'n', set the normalized value instead.\n"
           "    This command accepts as many pairs name/value as you want.\n"
           "    Ex: " + word + " Cutoff 1234.5\n"
           "    Ex: " + word + " Cutoff 0.5n\n"
           "    Ex: " + word + " Cutoff 0.5n \"Master Volume\" -6\n";
}

std::string GetDetails(const std::string& word)
{
    return "    This command accepts as many parameter names as you want.\n"
           "    Returns for each parameter on a separated line:\n"
           "    name: mapped_value (normalized_value)\n"
           "    Ex: " + word + " Cutoff \n"
           "    > Cutoff: 441.00 (0.4321)\n"
           "    Ex: " + word + " Cutoff \"Master Volume\"\n"
           "    > Cutoff: 441.00 (0.4321)\n"
           "    > Master Volume: -6 (0.0000)\n";
}

// The empty quotes in the last example hold the bank's place: the line splits into load, Init, an
// empty word and Kestrolyn One, so the instrument stays word 3. LoadPresetByName takes an empty
// bank as any bank. Without the quotes the instrument would land in the bank's position.
std::string LoadDetails(const std::string& word)
{
    return "    Usually you can give only the preset name,\n"
           "    but for presets that have the same name,\n"
           "    you will need to specify the instrument and/or bank.\n"
           "    Ex: " + word + " \"Mystic Pluck\" // instrument and bank are deduced\n"
           "    Ex: " + word + " \"Init\" \"Factory\" \"Kestrolyn One\" // same name in several instruments\n"
           "    Ex: " + word + " \"Init\" \"\" \"Kestrolyn One\" // bank is deduced\n";
}

std::string GetPresetDetails(const std::string& word)
{
    return "   Ex: " + word + "\n"
           "   > Classic Road\n"
           "   > Factory";
}
} // namespace

// Runs once from the constructor, before the server is started. The order of registration does not
// show anywhere: help and name completion walk the map, which sorts by bytes, so "get" comes
// before "get1" and "get_preset".
void RemoteController::RegisterCommands()
{
    // Stores the texts under the name and returns the entry, so the caller can bind its bodies. An
    // entry without execute replies that it is not implemented, and one without complete offers no
    // candidates. Using a name twice would overwrite the texts of the first entry rather than add
    // a second one.
    auto add = [this](const std::string& name, std::string usage, std::string help, std::string details = {}) {
        Command& command = commands[name];
        command.usage = std::move(usage);
        command.help = std::move(help);
        command.details = std::move(details);
        // The pointer stays valid while further commands are added, because std::map never moves
        // its elements. The loops below depend on this: they collect several pointers before using
        // the first.
        return &command;
    };

    Command* help = add("help", "help [command] :",
                        "this help. Type 'help <command>' for more info on a specific commmand.");
    // The bodies capture the console by pointer. The table is a member of that console, so its
    // entries do not outlive it unless someone copies them out.
    help->execute = [this](const Tokens& tokens) { return Help(tokens); };
    help->complete = [this](const Tokens& tokens, unsigned index) { return CompleteHelp(tokens, index); };

    // The table checks neither the number of words nor their ranges; the limits in these texts are
    // for the reader, and the body receives whatever was typed. The "//" remarks in the examples
    // are explanation too: the tokenizer does not know them, so if typed along they arrive as
    // extra words.
    Command* cc = add("cc", "cc channel number value [number value ...] :", "send one or more MIDI CCs on a channel.",
        Lines({"    channel: 0..15, number: 0..127, value: 0..127",
               "    This command accepts as many pairs number/value as you want.",
               "    Ex: cc 0 64 127 // activate Sustain",
               "    Ex: cc 0 74 64 71 0 // sets cc 74 to 64 and cc 71 to 0.",
               "    Ex: cc 1 74 64 71 0 // same thing on channel 1"},
              true));
    cc->execute = [this](const Tokens& tokens) { return Cc(tokens); };
    cc->complete = [this](const Tokens& tokens, unsigned index) { return CompleteCc(tokens, index); };
    // Two usage lines in one entry, because the lookup uses word 0 alone: on, off and all are
    // ordinary words passed to the body. In the examples C3 and 60 name the same note.
    Command* note = add("note", "note on|off channel note velo [note velo ...] :\nnote off channel all :",
        "Press or release MIDI notes on a channel.",
        Lines({"    channel: 0..15, note: 0..127 or A0..C8, velo: 0..127", "    Ex: note on 0 C3 100",
               "    Ex: note on 0 60 100 // same as above", "    Ex: note on 0 C3 127 E3 127 G3 127",
               "    Ex: note off 0 C3 0 E3 0 G3 0", "    Ex: note off 0 all // All Notes Off"},
              true));
    note->execute = [this](const Tokens& tokens) { return Note(tokens); };
    note->complete = [this](const Tokens& tokens, unsigned index) { return CompleteNote(tokens, index); };
    // The tokenizer has already split the line at spaces, so "midi 90 3c 40" reaches the body as
    // three words after the name, while "midi b0007f" arrives as one. Hex 3c is 60 and 40 is 64,
    // which matches the C3 and velocity 64 of the remark.
    Command* midi = add("midi", "midi message :", "Send any kind of MIDI message.",
        Lines({"    message : any list of hex digits. spaces are removed.",
               "    See also the 'note' and 'cc' commands for simpler midi messages.",
               "    Ex: midi 90 3c 40 // note on C3 velo 64", "    Ex: midi b0007f // CC 0 (mod wheel) to 127",
               "    Ex: midi f0 ... f7 // sysex "},
              true));
    midi->execute = [this](const Tokens& tokens) { return Midi(tokens); };
    // Binds the same two bodies to set, set1 and set2. They receive only the words, so word 0 is
    // all that tells the three commands apart; a new or renamed variant has to be known to
    // SetParameters and CompleteSetWord as well.
    const auto setter = [](Command* command, RemoteController* console) {
        command->execute = [console](const Tokens& tokens) { return console->SetParameters(tokens); };
        command->complete = [console](const Tokens& tokens, unsigned index) {
            return console->CompleteSetWord(tokens, index);
        };
    };
    // The same arrangement for reading: get, get1 and get2 differ for the shared bodies only in
    // word 0.
    const auto getter = [](Command* command, RemoteController* console) {
        command->execute = [console](const Tokens& tokens) { return console->GetParameters(tokens); };
        command->complete = [console](const Tokens& tokens, unsigned index) {
            return console->CompleteGetWord(tokens, index);
        };
    };
    // The plain name addresses the main slot, which is slot 0 elsewhere in the console; the names
    // ending in 1 and 2 address the parts, slots 1 and 2.
    setter(add("set", "set param value [param value ...] :", "set a parameter's value in the main slot.",
               SetDetails("set")), this);
    setter(add("set1", "set1 param value [param value ...] :", "set a parameter's value in Part 1.",
               SetDetails("set1")), this);
    setter(add("set2", "set2 param value [param value ...] :", "set a parameter's value in Part 2.",
               SetDetails("set2")), this);
    getter(add("get", "get param [param ...] :", "get a parameter's value in the main slot.", GetDetails("get")), this);
    getter(add("get1", "get1 param [param ...] :", "get a parameter's value in Part 1.", GetDetails("get1")), this);
    getter(add("get2", "get2 param [param ...] :", "get a parameter's value in Part 2.", GetDetails("get2")), this);
    // Both entries are created before the loop body first runs. They share StepPreset, which can
    // tell the direction only from word 0, "next" or "prev".
    for (Command* step : {add("next", "next :", "load the next preset in the main slot."),
                          add("prev", "prev :", "load the previous preset in the main slot.")})
        step->execute = [this](const Tokens& tokens) { return StepPreset(tokens); };
    // One body and one completion for three slots, again told apart by word 0. Completion covers
    // words 1 to 3, and each position is narrowed by what the other words already say.
    for (Command* load : {add("load", "load preset [bank] [instrument] :", "load a preset in the main slot.",
                              LoadDetails("load")),
                          add("load1", "load1 preset [bank] [instrument] :", "load a preset in Part 1.",
                              LoadDetails("load1")),
                          add("load2", "load2 preset [bank] [instrument] :", "load a preset in Part 2.",
                              LoadDetails("load2"))})
    {
        load->execute = [this](const Tokens& tokens) { return Load(tokens); };
        load->complete = [this](const Tokens& tokens, unsigned index) { return CompleteLoadWord(tokens, index); };
    }
    // Bound straight through the returned pointer, as nothing else is set on the entry. It has no
    // complete function, so a completion request past the name gets an empty reply.
    add("is_loading_preset", "is_loading_preset:", "Returns 'true' if we are currently loading a preset or its samples.")
        ->execute = [this](const Tokens& tokens) { return IsLoadingPreset(tokens); };
    add("smooth_preset_transition", "smooth_preset_transition on|off:", "Enabled or disables smooth preset transitions.")
        ->execute = [this](const Tokens& tokens) { return SetSmoothPresetTransition(tokens); };
    add("list", "list [factory_only]:", "List all presets, with their bank and instrument.")->execute =
        [this](const Tokens& tokens) { return List(tokens); };
    // Unlike list, this takes a bank and an instrument too. The words are positional, so a bank
    // can be skipped with empty quotes to reach the instrument.
    add("list_presets", "list_presets [factory|user|all] [bank] [instrument]",
        "List all presets, with their bank and instrument, with filtering.")
        ->execute = [this](const Tokens& tokens) { return ListPresets(tokens); };
    // The three share GetPreset and are distinguished by word 0, like the load commands.
    for (Command* getPreset :
         {add("get_preset", "get_preset:", "Returns the name and bank of the current preset", GetPresetDetails("get_preset")),
          add("get_preset1", "get_preset1:", "Returns the name and bank of the current preset part1",
              GetPresetDetails("get_preset1")),
          add("get_preset2", "get_preset2:", "Returns the name and bank of the current preset part2",
              GetPresetDetails("get_preset2"))})
        getPreset->execute = [this](const Tokens& tokens) { return GetPreset(tokens); };
    // A path with spaces needs double quotes, or it splits into several words. Backslashes must be
    // doubled even inside quotes, because the tokenizer treats them as escapes there as well.
    Command* import = add("import", "import path_to_file :", "Import a preset, bank or playlist.",
        Lines({"    path_to_file must be an absolute path to an exported file on the disk.",
               "    Ex: import /root/MyBank.vbank // Import bank",
               "    Ex: import /root/MyPlaylist.vplst // Import playlist"},
              false));
    import->execute = [this](const Tokens& tokens) { return Import(tokens); };
    // The variable is not called export because that is a reserved word in C++. The bank name
    // comes first and the path second; quotes are needed when either contains a space.
    Command* exportBank = add("export", "export bank_name path_to_file :", "Export a bank to a given location.",
        Lines({"    path_to_file must be an absolute path to an exported file on the disk.",
               "    Ex: export \"Factory\" /root/Factory.vbank // Export the Factory bank"},
              false));
    exportBank->execute = [this](const Tokens& tokens) { return Export(tokens); };
    add("save", "save :", "Save the current preset.")->execute = [this](const Tokens& tokens) { return Save(tokens); };
    // The three lines are passed as the help text, not as details, so they appear in the full
    // command list as well as in "help saveas"; the example shows only in the latter. The comma in
    // "Pluck, bright" is harmless, since only a space separates words.
    Command* saveAs = add("saveas", "saveas bank name",
        Lines({"Saves the current preset with the specified name in the specified bank.",
               "The preset will be saved as Factory if the Sound Design mode is on, otherwise it",
               "will save as a User preset."},
              false),
        "    Ex: saveas \"My Bank\" \"Pluck, bright\"");
    saveAs->execute = [this](const Tokens& tokens) { return SaveAs(tokens); };
    // The adjacent literals are joined into a single line of text, and the doubled backslash
    // prints as one.
    Command* saveTo = add("saveto", "saveto filepath :", "Save the current preset to the given file.",
        " /!\\ This does not change ANYTHING about the file, only save the current preset to a file.    Use `saveto` "
        "to properly retrieve the current state into a file.   Ex: saveto \"Extracted Preset\"");
    saveTo->execute = [this](const Tokens& tokens) { return SaveTo(tokens); };
    // The names in the example tree follow GetParameterName: outside the main slot a name gets the
    // prefix "_Slot<n>_", so __Macro1 of slot 1 is shown as _Slot1___Macro1. The second example,
    // with depth 2, also shows what those parameters are mapped to in turn.
    Command* showMacro = add("show_macro", "show_macro [param_name] [depth] :",
        "Display the mappings of a macro or mirrored param from the ParamMappingMgr.",
        Lines({"    If param_name is not given, shows all the macro parameters.",
               "    depth controls the number of nested levels of mappings displayed.",
               "    Ex: show_macro __Macro1 ", "     __Macro1 ", "       |-> _Slot1___Macro1",
               "       |-> _Slot2___Macro1", "    Ex: show_macro __Macro1 2", "     __Macro1 ",
               "       |-> _Slot1___Macro1", "       |     |-> _Slot1_Cutoff", "       |-> _Slot2___Macro1",
               "             |-> _Slot2_Brightness"},
              true));
    showMacro->execute = [this](const Tokens& tokens) { return ShowMacro(tokens); };
    showMacro->complete = [this](const Tokens& tokens, unsigned index) { return CompleteShowMacro(tokens, index); };
    // One entry holds all the perf forms, since the table is searched by word 0 only; start, stop,
    // dump and clean_named_dps reach Perf as word 1. In the example the quotes keep "Mucho Bello"
    // together as one word.
    add("perf",
        "perf start [recording name]\n\tperf stop\n\tperf dump [filename] [no_named_dps] [only_named_dps]\tperf "
        "clean_named_dps",
        "Controls the recording of performance statistics.",
        Lines({"    dump no_named_dps: Do not dump named datapoints",
               "    dump only_named_dps: Dump only the named datapoints",
               "    clean_named_dps: Clean the named datapoints, in case you want to discard previous values.",
               "    Example:", "        perf start \"Mucho Bello\"", "        #More commands?", "        perf stop",
               "        perf dump \"Perf record - Mucho Bello.json\" no_named_dps"},
              true))
        ->execute = [this](const Tokens& tokens) { return Perf(tokens); };
    // This entry has a completion of its own, so a client can be offered candidates for the
    // argument.
    Command* debugRepaint = add("debug_repaint", "debug_repaint [0|1] :", "Enable or disable showing repaint zones.");
    debugRepaint->execute = [this](const Tokens& tokens) { return DebugRepaint(tokens); };
    debugRepaint->complete = [this](const Tokens& tokens, unsigned index) { return CompleteDebugRepaint(tokens, index); };
    // A bank name with spaces must be quoted: without quotes, My Bank arrives as two separate
    // words.
    add("deletebank", "deletebank bank :", "Delete a bank in the Preset Browser.")->execute =
        [this](const Tokens& tokens) { return DeleteBank(tokens); };
    add("mouse", "mouse up|down component :\nmouse hover true|false component :", "Simulate a mouse event on a component.")
        ->execute = [this](const Tokens& tokens) { return Mouse(tokens); };
    // Word 1 is either a component name or one of the kinds playlist, smartfilled,
    // smartfilledchild and textbox, so the meaning of the later words depends on it.
    add("click",
        "click comp_name :\nclick playlist [0-9] :\nclick smartfilled sc_name index :\nclick smartfilledchild sc_name "
        "index :\nclick textbox textbox_name text :",
        "Simulate a mouse click on a component.")
        ->execute = [this](const Tokens& tokens) { return Click(tokens); };
    // The limit to signals without arguments matches CreateSignal, which creates just the void
    // signal and refuses other keys.
    add("signal", "signal slot_name comp_name :", "Send a signal to the slot slot_name of component comp_name.",
        " Only works with for signals without arguments.")
        ->execute = [this](const Tokens& tokens) { return Signal(tokens); };
    // The console's own messages are logged under the category "remote".
    Command* logs = add("logs", "logs category level :", "Update the current log level for a given category.",
        "Check log.conf for the list of categories and levels.");
    logs->execute = [this](const Tokens& tokens) { return Logs(tokens); };
    // Takes no further words and has no details, so "help noteplayed" ends with the line break
    // that GetHelp puts after the help text.
    Command* notePlayed = add("noteplayed", "noteplayed :", "Returns the index of the last note played by the audio engine");
    notePlayed->execute = [this](const Tokens& tokens) { return NotePlayed(tokens); };
}

} // namespace Vellmar::WrapperLib
