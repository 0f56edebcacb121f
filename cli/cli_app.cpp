/*
 * Implements the command-line converter. Run copies the system Io and wraps its error writer so
 * every message passes through TerminalSafe. It then parses the arguments against the kOptions
 * table into Options and hands them to Convert, whose Outcome carries the exit status and message.
 * Convert reads in a fixed order: the library from settings and pattern files, then the password
 * file, then the input. Unless --raw is given, it turns UTF-8 with LF into CP932 with CR LF and
 * deciphers or enciphers by mode and armour. The result goes back to UTF-8 and is written to
 * standard output or the -o file; running out of memory during conversion becomes a refusal.
 */
#include "cli/cli_app.h"
#include "cli/terminal_safe.h"

#include "platform/file_io.h"
#include "engine/crypt_converter.h"
#include "library/crypt_pattern_list.h"
#include "library/settings_file.h"
#include "platform/message_sink.h"
#include "platform/profile.h"
#include "platform/codepage.h"
#include "platform/messages.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <unistd.h>

namespace hushwrite::cli {

namespace {

// The version macro is pasted into the literal at compile time.
constexpr const char* kVersion = "hushwrite-cli " HUSHWRITE_VERSION;

constexpr const char* kHelp =
    "Usage: hushwrite-cli [options] [FILE]\n"
    "Converts a text read from FILE (or standard input when FILE is missing or \"-\"):\n"
    "armoured text is deciphered, any other text is enciphered into armoured text.\n"
    "\n"
    "  -e, --encrypt             encipher even when the text holds both armour markers\n"
    "  -d, --decrypt             decipher; a text without both markers is an error\n"
    "  -p, --pattern NAME        the pattern to encipher with (default: the current\n"
    "                            pattern of the settings file, else \"Normal\")\n"
    "      --pattern-text TEXT   define pattern NAME (needs -p) from sixteen symbols\n"
    "                            of one width separated by commas\n"
    "      --password-file FILE  the password is the file's content less one final\n"
    "                            line end; without it the stored password of the\n"
    "                            settings file is used, or else asked for on the\n"
    "                            terminal\n"
    "      --settings FILE       take the patterns, the current pattern (the default\n"
    "                            for -p) and the stored password from this settings\n"
    "                            file; by default the window's settings file beside\n"
    "                            this program is read when it exists (never written)\n"
    "      --patterns FILE       add the patterns of a pattern definition file whose\n"
    "                            names are not known yet; may be repeated\n"
    "  -w, --wrap N              line width of enciphered text in bytes (default 70)\n"
    "      --raw                 read and write bytes exactly as they are (code page\n"
    "                            932, CR LF); by default text is UTF-8 with LF\n"
    "  -o, --output FILE         write the result there instead of standard output\n"
    "  -h, --help                show this help\n"
    "  -V, --version             show the version\n"
    "\n"
    "Exit status: 0 converted; 1 the conversion was refused (the reason on standard\n"
    "error); 2 usage or file error.\n";

// Auto deciphers armoured text and enciphers everything else.
enum class Mode { Auto, Encrypt, Decrypt };

// The defaults match the help text: automatic mode, wrap width 70, UTF-8 text.
struct Options {
    Mode mode = Mode::Auto;
    std::optional<std::string> pattern;
    std::optional<std::string> patternText;
    std::optional<std::string> passwordFile;
    std::optional<std::string> settings;
    std::vector<std::string> patternFiles;
    int wrap = 70;
    bool raw = false;
    std::optional<std::string> output;
    std::optional<std::string> input;
    bool help = false;
    bool version = false;
};

// A failure that ends the run with a status and a message for standard error.
struct [[nodiscard]] Outcome {
    // A default-constructed Outcome, status kConverted with no message, means "carry on".
    int status = kConverted;
    std::string message;  // UTF-8
};

Outcome Usage(const std::string& what)
{
    // kUsageError ends the run with status 2, as the help states.
    return {kUsageError, "hushwrite-cli: " + what + "\nTry 'hushwrite-cli --help' for more information.\n"};
}

// Every message names the program, as the usage errors do.
Outcome Refused(const std::string& utf8)
{
    return {kRefused, "hushwrite-cli: " + utf8 + "\n"};
}

// A message of the core, in CP932, as UTF-8 for the terminal.
Outcome RefusedCore(const std::string& cp932)
{
    // Core messages are CP932 with CR LF; the terminal gets UTF-8 with LF.
    return Refused(codepage::CrLfToLf(codepage::Cp932ToUtf8(cp932)));
}

// Rejects an empty string, trailing characters ("70x") and values outside int, for example
// 99999999999 where long is 64-bit. Leading blanks pass strtol. `value` changes only on success.
[[nodiscard]] bool ParseInt(const std::string& text, int& value)
{
    if (text.empty())
        return false;
    // strtol sets errno only on error, so it must be cleared first for the ERANGE test to mean
    // anything.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

Outcome SetMode(Options& options, Mode mode)
{
    // Repeating the same mode (-e -e) is accepted; only the opposite mode clashes.
    if (options.mode != Mode::Auto && options.mode != mode)
        return Usage("--encrypt and --decrypt exclude each other");
    options.mode = mode;
    return {};
}

// One option: its names, what its value is (none for a flag) and what it sets.
struct CommandOption {
    const char* shortName;  // nullptr when there is none
    const char* longName;
    const char* value;      // as in "needs a file"; nullptr for a flag
    // Returns a default Outcome to accept the option, or a usage error to stop parsing.
    Outcome (*apply)(Options& options, const std::string& value);
};

const CommandOption kOptions[] = {
    {"-e", "--encrypt", nullptr, [](Options& o, const std::string&) { return SetMode(o, Mode::Encrypt); }},
    {"-d", "--decrypt", nullptr, [](Options& o, const std::string&) { return SetMode(o, Mode::Decrypt); }},
    {nullptr, "--raw", nullptr, [](Options& o, const std::string&) { o.raw = true; return Outcome{}; }},
    {"-h", "--help", nullptr, [](Options& o, const std::string&) { o.help = true; return Outcome{}; }},
    {"-V", "--version", nullptr, [](Options& o, const std::string&) { o.version = true; return Outcome{}; }},
    {"-p", "--pattern", "a pattern name", [](Options& o, const std::string& v) { o.pattern = v; return Outcome{}; }},
    {nullptr, "--pattern-text", "a pattern text",
     [](Options& o, const std::string& v) { o.patternText = v; return Outcome{}; }},
    {nullptr, "--settings", "a file", [](Options& o, const std::string& v) { o.settings = v; return Outcome{}; }},
    {nullptr, "--patterns", "a file",
     [](Options& o, const std::string& v) { o.patternFiles.push_back(v); return Outcome{}; }},
    {nullptr, "--password-file", "a file",
     [](Options& o, const std::string& v) { o.passwordFile = v; return Outcome{}; }},
    {"-o", "--output", "a file", [](Options& o, const std::string& v) { o.output = v; return Outcome{}; }},
    {"-w", "--wrap", "a number",
     [](Options& o, const std::string& v) {
         if (ParseInt(v, o.wrap))
             return Outcome{};
         return Usage("the wrap width must be a whole number from " + std::to_string(INT_MIN) + " to " +
                      std::to_string(INT_MAX) + ", not '" + v + "'");
     }},
};

// Linear search for an exact match of a long or short name; "--enc" is not taken as "--encrypt".
const CommandOption* FindOption(const std::string& name)
{
    for (const CommandOption& option : kOptions) {
        if (name == option.longName || (option.shortName && name == option.shortName))
            return &option;
    }
    return nullptr;
}

Outcome ParseArgs(const std::vector<std::string>& args, Options& options)
{
    bool onlyOperands = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        // A lone "-", an empty argument, anything not starting with '-', and everything after "--"
        // is the input operand. `hushwrite-cli -- -x` therefore reads the file "-x".
        if (onlyOperands || arg == "-" || arg.empty() || arg[0] != '-') {
            if (options.input)
                return Usage("only one input file may be given");
            options.input = arg;
            continue;
        }
        if (arg == "--") {
            onlyOperands = true;
            continue;
        }
        // Split "--name=value" and "-xVALUE".
        std::string name = arg;
        std::optional<std::string> attached;
        // A long option splits at its first '=': "--wrap=80" gives "--wrap" and "80", while
        // "--wrap" alone keeps no attached value.
        if (arg.compare(0, 2, "--") == 0) {
            const std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                name = arg.substr(0, eq);
                attached = arg.substr(eq + 1);
            }
        } else if (arg.size() > 2) {
            name = arg.substr(0, 2);
            attached = arg.substr(2);
        }
        const CommandOption* option = FindOption(name);
        if (!option)
            return Usage("unknown option '" + arg + "'");
        std::string value;
        if (!option->value) {
            if (attached && name.size() == 2)
                return Usage("option '" + name + "' takes no value (short options go one by one: -e -d, not -ed)");
            if (attached)
                return Usage("option '" + name + "' takes no value");
        } else if (attached) {
            value = *attached;
        } else if (k + 1 < args.size()) {
            // The next argument is taken as the value even if it starts with '-': "-o -e" writes
            // to a file named "-e".
            value = args[++k];
        } else {
            return Usage("option '" + name + "' needs " + option->value);
        }
        Outcome outcome = option->apply(options, value);
        if (outcome.status != kConverted)
            return outcome;
    }
    // Checked after every argument, so --pattern-text and -p may come in either order.
    if (options.patternText && !options.pattern)
        return Usage("--pattern-text needs --pattern NAME");
    return {};
}

// Command-line texts are typed in UTF-8; the core wants CP932.
// A character CP932 cannot carry is refused as in a text to convert when it
// would go into a new pattern (`refused`), and is a usage error in a name to
// look up, which no known pattern can have.
[[nodiscard]] bool ArgToCp932(const std::string& utf8, std::string& out, const char* what, bool refused,
                              Outcome& outcome)
{
    codepage::ConversionError error;
    // On failure `error` describes the character that CP932 cannot hold.
    if (codepage::Utf8ToCp932(utf8, out, &error))
        return true;
    const std::string message = std::string(what) + ": " + error.Describe();
    outcome = refused ? Refused(message) : Usage(message);
    return false;
}

// Messages of the pattern file import, as lines on standard error.
class ErrorStreamSink : public MessageSink {
public:
    // Keeps only a reference, so the sink must not outlive the Io it writes to.
    explicit ErrorStreamSink(Io& io) : io_(io) {}
    MessageAnswer ShowMessage(std::string_view text, MessageButtons) override
    {
        io_.writeError(codepage::CrLfToLf(codepage::Cp932ToUtf8(text)) + "\n");
        return MessageAnswer::Ok;
    }

private:
    Io& io_;
};

// Why a file named with --settings or --patterns cannot be read, or empty.
// Both are read as the window reads them, regular files only; a folder or a
// pipe would otherwise pass for an empty file.
std::string Unreadable(const std::string& path)
{
    // Opens the file only as a check and closes it at once. An empty result means readable;
    // otherwise a complete line for standard error, ending in a line end.
    int error = 0;
    const int fd = OpenRegularFile(path, error);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    // EINVAL from OpenRegularFile is reported as "not a regular file"; any other error number gets
    // its system text.
    const std::string reason = error == EINVAL ? "not a regular file" : ErrorText(error);
    return "hushwrite-cli: cannot read '" + path + "': " + reason + "\n";
}

Outcome SetUpLibrary(const Options& options, Io& io, CryptPatternList& library)
{
    // The window's settings file, or the one named; only ever read.
    std::string settings = SettingsPathFor(io.programFolder + "/hushwrite");
    if (options.settings) {
        settings = *options.settings;
        // A file named with --settings must be readable, or the run ends with status 2. The
        // default file may simply be absent.
        if (std::string error = Unreadable(settings); !error.empty())
            return {kUsageError, error};
    }
    // The window's file, there but unreadable, is passed over with a warning:
    // its patterns and password would otherwise be missed without a word.
    const bool present = ::access(settings.c_str(), F_OK) == 0;
    std::string unreadable = present ? Unreadable(settings) : std::string();
    if (!unreadable.empty()) {
        // Dropping the line end lets the warning continue on the same line.
        unreadable.pop_back();  // the line end
        io.writeError(unreadable + "; its patterns and password are not used\n");
    }
    if (present && unreadable.empty()) {
        Profile profile(settings);
        library.LoadSettings(profile);
    } else {
        // Without a usable settings file, the library holds only the default pattern, which
        // becomes the current one.
        library.AddDefaultPattern();
        library.currentPattern = library.Find(CryptPatternList::DefaultPatternName);
    }

    ErrorStreamSink sink(io);
    for (const std::string& file : options.patternFiles) {
        if (std::string error = Unreadable(file); !error.empty())
            return {kUsageError, error};
        (void)library.ImportPatternFile(file, sink);  // a faulty line was reported; earlier lines stay
    }
    // Without -p, the current pattern stays as the settings file or the default left it.
    if (!options.pattern)
        return {};
    Outcome outcome;
    std::string name;
    // When --pattern-text is given, the name defines a new pattern, so an unencodable character is
    // refused with status 1. Otherwise it is a lookup and gives a usage error with status 2.
    if (!ArgToCp932(*options.pattern, name, "pattern name", options.patternText.has_value(), outcome))
        return outcome;
    if (options.patternText) {
        std::string text;
        if (!ArgToCp932(*options.patternText, text, "pattern text", true, outcome))
            return outcome;
        auto pattern = std::make_unique<CryptPattern>();
        std::string message;
        // Both Build and IsStorable fill `message` with a core CP932 text, hence RefusedCore.
        if (pattern->Build(name, text, &message) != 1 || !CryptPatternList::IsStorable(*pattern, &message))
            return RefusedCore(message);
        library.Add(std::move(pattern));
    }
    // The lookup uses the CP932 name, so it finds a pattern just added and one loaded from
    // settings alike.
    library.currentPattern = library.Find(name);
    if (!library.currentPattern)
        return Usage("unknown pattern '" + *options.pattern + "'");
    return {};
}

// A signature some editors put before UTF-8 text is not part of it; the window
// does not see one pasted either.
void DropUtf8Signature(std::string& text)
{
    constexpr std::string_view kSignature = "\xEF\xBB\xBF";
    // compare returns non-zero when the text is shorter than the signature, so short or empty text
    // is left alone.
    if (text.compare(0, kSignature.size(), kSignature) == 0)
        text.erase(0, kSignature.size());
}

// The password from its file, less one final LF or CR LF. Text mode reads it
// as UTF-8, like the input, so that it matches what the window would use.
Outcome ReadPasswordFile(const Options& options, std::string& password)
{
    std::string bytes;
    std::string error;
    if (!ReadWholeFile(*options.passwordFile, bytes, &error))
        return {kUsageError, "hushwrite-cli: " + error + "\n"};
    // Only one line end comes off: "pw\n\n" becomes "pw\n", and a lone trailing CR, as in "pw\r",
    // stays.
    if (!bytes.empty() && bytes.back() == '\n') {
        bytes.pop_back();
        if (!bytes.empty() && bytes.back() == '\r')
            bytes.pop_back();
    }
    // With --raw, a leading signature stays, as part of the bytes.
    if (!options.raw)
        DropUtf8Signature(bytes);
    password = std::move(bytes);
    return {};
}

// `asBytes`: a password file read with --raw is taken byte for byte; a typed
// password is UTF-8 from the terminal, whatever the input's form.
Outcome PasswordToCore(bool asBytes, std::string& password)
{
    // Checked before the raw case returns, so a NUL is refused in every form.
    if (password.find('\0') != std::string::npos)
        return Refused("the password holds a NUL byte");
    if (asBytes)
        return {};
    std::string converted;
    codepage::ConversionError error;
    if (!codepage::Utf8ToCp932(password, converted, &error))
        return Refused(error.DescribeInPassword());
    // The swap leaves the CP932 form in `password`; on failure the original is left unchanged.
    password.swap(converted);
    return {};
}

Outcome Convert(const Options& options, Io& io, std::string& text)
{
    // A fresh library for each run; nothing here writes it back to a file.
    CryptPatternList library;
    Outcome outcome = SetUpLibrary(options, io, library);
    if (outcome.status != kConverted)
        return outcome;

    std::string password;
    // The password file is read before the input, so a bad password file fails without consuming
    // standard input.
    if (options.passwordFile) {
        outcome = ReadPasswordFile(options, password);
        if (outcome.status != kConverted)
            return outcome;
    }

    if (options.input && *options.input != "-") {
        std::string error;
        if (!ReadWholeFile(*options.input, text, &error))
            return {kUsageError, "hushwrite-cli: " + error + "\n"};
    } else if (!io.readInput(text)) {
        return {kUsageError, "hushwrite-cli: cannot read standard input\n"};
    }
    // Empty input succeeds at once with nothing to write, before any password is asked for.
    if (text.empty())
        return {};
    const std::size_t nul = text.find('\0');
    // The position is reported from 1: a NUL as the third byte gives "byte 3".
    if (nul != std::string::npos)
        return Refused("the input holds a NUL byte (at byte " + std::to_string(nul + 1) +
                       "); a text to convert cannot contain one");
    if (!options.raw) {
        DropUtf8Signature(text);
        // An input that was only the signature counts as empty.
        if (text.empty())
            return {};
        std::string cp932;
        codepage::ConversionError error;
        if (!codepage::Utf8ToCp932(text, cp932, &error))
            return Refused(error.Describe());
        // Swapping with an empty string frees the UTF-8 buffer before the CR LF copy is made, so
        // three full copies of a large text never exist at once.
        std::string().swap(text);
        text = codepage::LfToCrLf(cp932);
    }

    CryptConverter converter;
    // IsArmoured returns an int, and only 1 counts as armoured.
    const bool armoured = converter.IsArmoured(text) == 1;
    if (options.mode == Mode::Decrypt && !armoured)
        return RefusedCore(converter.errorText);
    // -d always deciphers and -e always enciphers, even armoured text; Auto follows the armour
    // test.
    const bool decrypt = options.mode == Mode::Decrypt || (options.mode == Mode::Auto && armoured);

    // The password file first, then the stored password, then the terminal.
    if (options.passwordFile || library.password.empty()) {
        if (!options.passwordFile) {
            // An empty askPassword hook means there is no terminal; that and a declined prompt
            // both end as a usage error.
            std::optional<std::string> typed = io.askPassword ? io.askPassword() : std::nullopt;
            if (!typed)
                return Usage("no terminal to ask for the password; use --password-file FILE");
            password = std::move(*typed);
        }
        // The password is taken as bytes only for a password file read with --raw; a typed
        // password is always converted from UTF-8.
        outcome = PasswordToCore(options.raw && options.passwordFile, password);
        if (outcome.status != kConverted)
            return outcome;
        // Replaces the stored password for this run only; the settings file is never written.
        library.password = password;
    }
    // An empty password file or an empty typed answer leaves the password empty, which is refused.
    if (library.password.empty())
        return RefusedCore(MessageText(Msg::NoPassword));

    std::string result;
    if (decrypt) {
        result = converter.DecryptArmour(library, text);
        // An empty result is how the decipher reports failure, with the reason in errorText.
        if (result.empty())
            return RefusedCore(converter.errorText);
    } else {
        result = converter.EncryptToArmour(library, text, options.wrap);
    }
    // The input is freed before the result is converted back, lowering peak memory.
    std::string().swap(text);
    if (!options.raw)
        result = codepage::CrLfToLf(codepage::Cp932ToUtf8(result));
    text.swap(result);
    return {};
}

}  // namespace

int Run(const std::vector<std::string>& args, Io& systemIo)
{
    // A copy, so that only its error writer is replaced. The wrapper captures systemIo, not io, so
    // it calls the original writer rather than itself.
    Io io = systemIo;
    io.writeError = [&systemIo](std::string_view text) { systemIo.writeError(TerminalSafe(text)); };
    Options options;
    Outcome outcome = ParseArgs(args, options);
    if (outcome.status != kConverted) {
        io.writeError(outcome.message);
        return outcome.status;
    }
    const auto writeOut = [&io](std::string_view bytes) {
        if (io.writeOutput(bytes))
            return kConverted;
        // errno is read right after the failed write, before building the message can change it.
        const int code = errno;
        io.writeError("hushwrite-cli: cannot write standard output: " + ErrorText(code) + "\n");
        return kUsageError;
    };
    // Help wins over version, and both return before any file is read.
    if (options.help)
        return writeOut(kHelp);
    if (options.version)
        return writeOut(std::string(kVersion) + "\n");

    std::string text;
    // A wide pattern makes a text hundreds of times longer; when memory runs
    // out on the way, the run is refused rather than aborted.
    try {
        outcome = Convert(options, io, text);
    } catch (const std::bad_alloc&) {
        // The text's memory is released first, so building the message has room.
        std::string().swap(text);
        outcome = Refused("not enough memory to convert this text");
    }
    if (outcome.status != kConverted) {
        io.writeError(outcome.message);
        return outcome.status;
    }
    // An empty result writes nothing; with -o, no file is created or truncated.
    if (text.empty())
        return kConverted;
    if (options.output) {
        std::string error;
        if (!WriteWholeFile(*options.output, text, &error, OpenDescriptors::WrittenTo)) {
            io.writeError("hushwrite-cli: " + error + "\n");
            return kUsageError;
        }
        return kConverted;
    }
    return writeOut(text);
}

}  // namespace hushwrite::cli
