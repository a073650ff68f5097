/*
 * Runs a play script line by line against the engine. run reads a line, tokenize splits it, and
 * Impl::runCommand checks the word count and carries out the command; conditions go through
 * parseOp, parseValue and holds. Commands that let time pass do so through the runFrame hook, so
 * the same script code works with whichever frame driver the caller supplies. Errors travel as
 * exceptions: CommandError for a line that cannot run, ExpectFailure for a condition that does not
 * hold. run turns them into a file and line message and an exit status, and stops at the first
 * one.
 */
#include "app/ScriptRunner.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/services/ScriptHooks.h"
#include "app/ScriptValues.h"
#include "platform/core/Engine.h"
#include "platform/services/InputAxes.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"
#include "state/constants.h"

namespace fm {

namespace {

using nlohmann::json;

// The quoted flag outlives the quotes because meaning depends on it: 5 is a number but "5" is a
// string, and a quoted word is never an operator or a command.
struct Token {
  std::string text;
  bool quoted = false;
};

// A line that cannot run (exit 2).
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A condition that does not hold (exit 1).
struct ExpectFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Splits a line into words: double quotes group words (with \" and \\ inside), brackets group a
// JSON array, and # outside quotes starts a comment.
std::vector<Token> tokenize(const std::string& line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      // An empty pair of quotes still yields a token, which is how a script passes an empty
      // string.
      Token t{"", true};
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // A backslash makes the next character literal, whatever it is, so \n gives the letter n
        // and not a line break.
        if (line[i] == '\\' && i + 1 < line.size()) {
          t.text += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          t.text += line[i++];
        }
      }
      if (!closed) throw CommandError("unterminated quoted word");
      tokens.push_back(std::move(t));
    } else if (c == '[') {
      // The raw text is kept, quotes and escapes included, because json::parse reads it later.
      // Strings are tracked so that a bracket inside one does not change the depth: ["a]"] is one
      // token.
      Token t;
      int depth = 0;
      bool inString = false;
      while (i < line.size()) {
        const char d = line[i];
        t.text += d;
        ++i;
        if (inString) {
          // Copies the escaped character together with its backslash, so \" does not end the
          // string.
          if (d == '\\' && i < line.size()) t.text += line[i++];
          else if (d == '"') inString = false;
        } else if (d == '"') {
          inString = true;
        } else if (d == '[') {
          ++depth;
        } else if (d == ']' && --depth == 0) {
          break;
        }
      }
      // A string left open inside the array also ends here, since its closing bracket was taken as
      // text.
      if (depth != 0) throw CommandError("unclosed [ in array value");
      tokens.push_back(std::move(t));
    } else {
      // A bare word ends only at a blank, so a # or a quote in the middle of it stays part of the
      // word.
      Token t;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text += line[i++];
      tokens.push_back(std::move(t));
    }
  }
  return tokens;
}

// stod stops at the first character it cannot use, so the used count is what refuses "5x", and the
// finite test refuses "inf" and "nan". The inner throw and stod's own exceptions all land in the
// one handler, which gives them the same message.
double parseNumber(const Token& t, const char* what) {
  if (t.quoted) throw CommandError(std::string(what) + " must be a number, got \"" + t.text + "\"");
  try {
    std::size_t used = 0;
    const double v = std::stod(t.text, &used);
    if (used != t.text.size() || !std::isfinite(v)) throw std::invalid_argument("");
    return v;
  } catch (const std::exception&) {
    throw CommandError(std::string(what) + " must be a number, got '" + t.text + "'");
  }
}

// Goes through double, so "1e3" is accepted as 1000 while "2.5" is refused. The range test must
// come before the cast, because converting an out-of-range double to int is undefined.
int parseInt(const Token& t, const char* what) {
  const double v = parseNumber(t, what);
  if (v != std::floor(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    throw CommandError(std::string(what) + " must be an integer, got '" + t.text + "'");
  return static_cast<int>(v);
}

// VALUE of expect / until / set: a number, true, false, null, a quoted string or a JSON array.
json parseValue(const Token& t) {
  // Tested first so that a quoted "true", "null" or "12" stays a string.
  if (t.quoted) return t.text;
  if (t.text == "true") return true;
  if (t.text == "false") return false;
  if (t.text == "null") return nullptr;
  if (!t.text.empty() && t.text[0] == '[') {
    try {
      return json::parse(t.text);
    } catch (const std::exception&) {
      throw CommandError("malformed array value '" + t.text + "'");
    }
  }
  const double v = parseNumber(t, "value");
  // Plain whole numbers become JSON integers, while 3.0 and 3e2 stay floating point because of how
  // they are written. The bound keeps the value well inside both long long and the whole numbers a
  // double holds exactly.
  if (v == std::floor(v) && std::abs(v) < 1e15 && t.text.find_first_of(".eE") == std::string::npos)
    return static_cast<long long>(v);
  return v;
}

// Puts the quotes and escapes back, so a failure message shows whether a string or a number was
// expected.
std::string valueText(const Token& t) { return t.quoted ? json(t.text).dump() : t.text; }

bool numbersEqual(const json& a, const json& b) { return std::abs(a.get<double>() - b.get<double>()) <= 0.0001; }

// Recurses so that the number tolerance also applies inside nested arrays; arrays of different
// length are unequal, and other kinds use exact JSON equality.
bool valuesEqual(const json& a, const json& b) {
  if (a.is_number() && b.is_number()) return numbersEqual(a, b);
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!valuesEqual(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Has, HasNot };

Op parseOp(const Token& t) {
  static const std::pair<const char*, Op> ops[] = {{"=", Op::Eq},  {"!=", Op::Ne}, {"<", Op::Lt},  {"<=", Op::Le},
                                                   {">", Op::Gt},  {">=", Op::Ge}, {"~", Op::Has}, {"!~", Op::HasNot}};
  if (!t.quoted)
    for (const auto& [text, op] : ops)
      if (t.text == text) return op;
  throw CommandError("unknown operator '" + t.text + "' (use = != < <= > >= ~ !~)");
}

// A string is searched for a substring. An array matches if one element equals the value or, for
// strings, contains it. Other kinds contain nothing, so !~ holds for a number or null.
bool contains(const json& actual, const json& value) {
  if (actual.is_string() && value.is_string()) return actual.get<std::string>().find(value.get<std::string>()) != std::string::npos;
  if (actual.is_array())
    for (const json& e : actual) {
      if (valuesEqual(e, value)) return true;
      if (e.is_string() && value.is_string() && e.get<std::string>().find(value.get<std::string>()) != std::string::npos)
        return true;
    }
  return false;
}

// Ordering needs numbers on both sides and is false otherwise, so for null both < 5 and >= 5 fail.
// It also has no tolerance: 1 = 1.00005 holds, yet 1 >= 1.00005 does not.
bool holds(const json& actual, Op op, const json& value) {
  switch (op) {
    case Op::Eq: return valuesEqual(actual, value);
    case Op::Ne: return !valuesEqual(actual, value);
    case Op::Has: return contains(actual, value);
    case Op::HasNot: return !contains(actual, value);
    default: break;
  }
  if (!actual.is_number() || !value.is_number()) return false;
  const double a = actual.get<double>(), b = value.get<double>();
  switch (op) {
    case Op::Lt: return a < b;
    case Op::Le: return a <= b;
    case Op::Gt: return a > b;
    case Op::Ge: return a >= b;
    default: return false;
  }
}

// What `teleport` aims at: "object.NAME" is the object of that name (active or not), anything
// else the first active object carrying that tag.
GameObject& teleportTarget(Engine& engine, const std::string& target) {
  static const std::string kObject = "object.";
  // rfind with position 0 matches only at the start, so this is a prefix test.
  if (target.rfind(kObject, 0) == 0) {
    const std::string name = target.substr(kObject.size());
    if (name.empty()) throw CommandError("teleport object.NAME needs a name");
    GameObject* o = engine.findByName(name);
    if (!o || o->destroyed()) throw CommandError("teleport: no object is named \"" + name + "\"");
    return *o;
  }
  GameObject* o = engine.findWithTag(target);
  if (!o) throw CommandError("teleport: no active object is tagged \"" + target + "\"");
  return *o;
}

}  // namespace

// The command side of the runner: it borrows the runner and the engine by reference, and run
// creates one on its stack for each script.
struct ScriptRunner::Impl {
  ScriptRunner& self;
  Engine& engine;

  // Stops early once a quit is requested. Later commands still execute after that, but they no
  // longer advance any frames.
  void frames(long long n) {
    for (long long i = 0; i < n && !engine.quitRequested(); ++i) self.hooks_.runFrame(self.frameDt_);
  }

  // A path that cannot be read is a command error and not a failed condition, so even until gives
  // up on it at once instead of waiting.
  json read(const std::string& path) {
    json value;
    std::string error;
    if (!readScriptPath(engine, path, value, error)) throw CommandError(error);
    return value;
  }

  // n counts the command word too, so "scene N" needs 2. Callers rely on this check before they
  // index the tokens.
  void need(const std::vector<Token>& t, std::size_t n, const char* usage) {
    if (t.size() != n) throw CommandError(std::string("usage: ") + usage);
  }

  // at is the index of PATH, with the operator and value right behind it and, for until, an
  // optional limit. The caller has already checked that these tokens exist.
  void check(const std::vector<Token>& t, std::size_t at, const char* usage, bool isUntil) {
    const std::string& path = t[at].text;
    const Op op = parseOp(t[at + 1]);
    const json value = parseValue(t[at + 2]);
    auto fail = [&](const json& actual) {
      throw ExpectFailure("expected " + path + " " + t[at + 1].text + " " + valueText(t[at + 2]) + ", got " +
                          actual.dump());
    };
    // `log ~ TEXT` is asked every frame by `until`: search the log in place rather than copying
    // every line since the mark into a JSON array each time.
    const bool logSearch = path == "log" && (op == Op::Has || op == Op::HasNot) && value.is_string();
    auto holdsNow = [&] {
      // Comparing with the operator covers both forms: for !~ the right side is false, so the
      // condition holds while the text is absent.
      if (logSearch) return engine.log().containsSinceMark(value.get<std::string>()) == (op == Op::Has);
      return holds(read(path), op, value);
    };
    if (!isUntil) {
      if (!holdsNow()) fail(read(path));
      return;
    }
    const double maxSeconds = t.size() > at + 3 ? parseNumber(t[at + 3], "MAX_S") : 60.0;
    // The condition is tested before the deadline, so a MAX_S of 0 tests it once without running a
    // frame, and a condition that becomes true in the last frame still passes. The 1e-9 keeps
    // rounding in the summed frame times from adding one more frame. A quit request fails the
    // wait.
    const double deadline = engine.time().realtime() + maxSeconds;
    while (!holdsNow()) {
      if (engine.time().realtime() + 1e-9 >= deadline || engine.quitRequested()) fail(read(path));
      frames(1);
    }
  }

  // Turns a missing service into a command error, so callers get a reference they can use without
  // a null test.
  ScriptHooks& hooks(const std::string& command) {
    auto* h = engine.service<ScriptHooks>();
    if (!h) throw CommandError(command + " needs the vehicle, which this game has not built yet");
    return *h;
  }

  // Each branch checks its word count before touching t[1] and beyond; t[0] exists because run
  // skips empty lines.
  void runCommand(const std::vector<Token>& t) {
    const std::string& c = t[0].text;
    if (c == "scene") {
      need(t, 2, "scene N");
      const int index = parseInt(t[1], "scene index");
      if (!engine.hasScene(index)) throw CommandError(engine.noSuchScene(index));
      engine.loadScene(index);
      // One frame passes before the next script line, so that line does not act on a scene that
      // has yet to run.
      frames(1);
    } else if (c == "frames") {
      need(t, 2, "frames N");
      const int n = parseInt(t[1], "frame count");
      if (n < 0) throw CommandError("frame count must not be negative");
      frames(n);
    } else if (c == "seconds") {
      need(t, 2, "seconds S");
      const double s = parseNumber(t[1], "seconds");
      if (s < 0) throw CommandError("seconds must not be negative");
      // Uses the same rounding margin as until. Zero seconds runs no frame.
      const double end = engine.time().realtime() + s;
      while (engine.time().realtime() + 1e-9 < end && !engine.quitRequested()) frames(1);
    } else if (c == "until") {
      if (t.size() != 4 && t.size() != 5) throw CommandError("usage: until PATH OP VALUE [MAX_S]");
      check(t, 1, "until", true);
    } else if (c == "expect") {
      need(t, 4, "expect PATH OP VALUE");
      check(t, 1, "expect", false);
    } else if (c == "dump") {
      need(t, 2, "dump PATH");
      json line = json::object();
      // Prints one JSON object per line with the path as its key, so the output of several dumps
      // can be told apart.
      line[t[1].text] = read(t[1].text);
      self.out_ << line.dump() << "\n";
    } else if (c == "mark") {
      need(t, 1, "mark");
      engine.log().mark();
    } else if (c == "set-int") {
      need(t, 3, "set-int KEY V");
      engine.settings().setInt(t[1].text, parseInt(t[2], "value"));
    } else if (c == "set-float") {
      need(t, 3, "set-float KEY V");
      engine.settings().setFloat(t[1].text, static_cast<float>(parseNumber(t[2], "value")));
    } else if (c == "set-string") {
      need(t, 3, "set-string KEY \"V\"");
      engine.settings().setString(t[1].text, t[2].text);
    } else if (c == "set") {
      need(t, 3, "set CONSTANT V");
      std::string error;
      // parseValue decides the type from how the word is written, so 1 and "1" reach
      // constants::set as different kinds of value.
      if (!constants::set(t[1].text, parseValue(t[2]), error)) throw CommandError(error);
    } else if (c == "axis") {
      need(t, 3, "axis NAME VALUE");
      engine.input().setAxis(t[1].text, static_cast<float>(parseNumber(t[2], "axis value")));
    } else if (c == "click" || c == "press" || c == "release") {
      need(t, 2, "click NAME");
      std::string error;
      const PointerAction action = c == "click" ? PointerAction::Click : c == "press" ? PointerAction::Press : PointerAction::Release;
      if (!pointerOnButton(engine, t[1].text, action, error)) throw CommandError(error);
    } else if (c == "drag") {
      need(t, 4, "drag NAME X1 X2");
      std::string error;
      if (!dragArea(engine, t[1].text, static_cast<float>(parseNumber(t[2], "X1")), static_cast<float>(parseNumber(t[3], "X2")), error))
        throw CommandError(error);
    } else if (c == "slider") {
      need(t, 3, "slider NAME VALUE");
      std::string error;
      if (!setSlider(engine, t[1].text, static_cast<float>(parseNumber(t[2], "slider value")), error)) throw CommandError(error);
    } else if (c == "teleport") {
      need(t, 2, "teleport TAG|object.NAME");
      std::string error;
      // Fetched before the target is looked up, so a game without hooks reports that first and not
      // a missing object.
      ScriptHooks& h = hooks(c);
      if (!h.teleport(teleportTarget(engine, t[1].text), error)) throw CommandError(error);
    } else if (c == "autopilot") {
      need(t, 2, "autopilot on|off");
      if (t[1].text != "on" && t[1].text != "off") throw CommandError("usage: autopilot on|off");
      std::string error;
      if (!hooks(c).autopilot(t[1].text == "on", error)) throw CommandError(error);
    } else if (c == "screenshot") {
      need(t, 2, "screenshot FILE");
      // The hook is optional, and the headless run passes none, so it has to be tested before the
      // call.
      if (!self.hooks_.screenshot) throw CommandError("screenshot needs the window (run the script without --headless)");
      std::string error;
      if (!self.hooks_.screenshot(t[1].text, error)) throw CommandError("screenshot failed: " + error);
    } else {
      throw CommandError("unknown command '" + c + "'");
    }
  }
};

ScriptRunner::ScriptRunner(Engine& engine, double frameDt, Hooks hooks, std::ostream& out, std::ostream& err)
    : engine_(engine), frameDt_(frameDt), hooks_(std::move(hooks)), out_(out), err_(err) {
  // Only runFrame gets a default. The lambda captures this, so the runner has to stay at the same
  // address for as long as the hook may be called.
  if (!hooks_.runFrame) hooks_.runFrame = [this](double dt) { engine_.runFrame(dt); };
}

// Returns 0 when the script ran to its end, 1 when a condition failed and 2 when the script could
// not be read or a line could not run. Commands before the failing line have already taken effect.
int ScriptRunner::run(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    err_ << file.string() << ":0: cannot open the script\n";
    return 2;
  }
  Impl impl{*this, engine_};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // The handlers go from specific to general: both script errors derive from std::exception, so
    // an earlier general handler would turn a failed condition's 1 into a 2. Blank and comment
    // lines are counted in number as well, so messages match the line in the file.
    try {
      const std::vector<Token> tokens = tokenize(line);
      if (tokens.empty()) continue;
      if (tokens[0].quoted) throw CommandError("a command cannot be quoted");
      impl.runCommand(tokens);
    } catch (const ExpectFailure& e) {
      err_ << file.string() << ":" << number << ": " << e.what() << "\n";
      return 1;
    } catch (const CommandError& e) {
      err_ << file.string() << ":" << number << ": " << e.what() << "\n";
      return 2;
    } catch (const std::exception& e) {
      err_ << file.string() << ":" << number << ": " << e.what() << "\n";
      return 2;
    }
  }
  // getline returns false both at the end of the file and on a read error; only the error sets
  // bad.
  if (in.bad()) {
    // A script that stops being readable part way must not pass as one that ran to its end.
    err_ << file.string() << ":" << number + 1 << ": cannot read the script past line " << number << "\n";
    return 2;
  }
  return 0;
}

}  // namespace fm
