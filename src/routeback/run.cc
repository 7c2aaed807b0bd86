/*
 * Produces a routed copy of a board from the board file and a router's session. runRouteBack
 * answers help and version requests, then gives runProgram a set of steps, of which runSequence
 * does the work. The order there matters: the board fills design(), the session is read against
 * the board's names and fills session(), and only then can the two be compared. The board's bytes
 * are then read a second time and written out with the new copper. Placement differences, and
 * copper found on one side only, lead to warnings and not to changes.
 */
#include "routeback/run.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/messages.h"
#include "base/platform.h"
#include "base/program.h"
#include "base/text.h"
#include "design/design.h"
#include "design/layers.h"
#include "design/netlist.h"
#include "design/session.h"
#include "design/shapes.h"
#include "design/units.h"
#include "reader/input.h"
#include "reader/items.h"
#include "reader/session.h"
#include "routeback/copper.h"
#include "routeback/insert.h"
#include "routeback/names.h"
#include "routeback/units.h"
#include "tokens/sources.h"
#include "writer/output.h"

namespace {

// The usage text and the message about missing file names spell this name out themselves, so a
// change here has to be made there too.
const char* const Program = "korvanth2orvex";

// "1 wire", "2 wires".
std::string counted(size_t count, const char* noun) {
  // Only a count of one takes the singular, so none gives "0 wires". The plural is a plain "s",
  // which the nouns passed in must allow.
  return std::to_string(count) + ' ' + noun + (count == 1 ? "" : "s");
}

// The resolution of the design file the translator writes for the board's
// units: a session without one of its own counts in it.
SessionResolution designFileResolution(const char* units) {
  // Units other than mil and mm fall through to inches. With mil, a session count of 1000 stands
  // for 10 mil.
  if (equalsIgnoreCase(units, "mil")) return SessionResolution{SessionUnit::Mil, 100};
  if (equalsIgnoreCase(units, "mm")) return SessionResolution{SessionUnit::Millimetre, 1000};
  return SessionResolution{SessionUnit::Inch, 100000};
}

// The names as the log shows them: control bytes spelled out.
std::string shown(const std::string& name) { return shownText(name); }

// A session routed from another design is refused; one whose design differs
// from the board only in its folder or extension is taken, with a warning.
int checkBaseDesign(const std::string& board) {
  const Session& s = session();
  // A session that names no design cannot be checked and is accepted without a warning.
  if (!s.hasBaseDesign) return 0;
  const PathParts named = splitPath(s.baseDesign);
  const PathParts ours = splitPath(board);
  if (named.stem != ours.stem) {
    logPrintf("#\n# ERROR: the session is of the design %s, not of the board %s.\n",
              shown(s.baseDesign).c_str(), shown(board).c_str());
    return 1;
  }
  // A part the session leaves out is no difference: for the board work/demo.pcb, the name demo
  // passes silently, while other/demo.pcb draws the warning.
  if ((!named.folder.empty() && named.folder != ours.folder) ||
      (!named.extension.empty() && named.extension != ours.extension)) {
    logPrintf(
        "# WARNING: the session is of the design %s, whose folder or extension is not the "
        "board's; it is taken for the session of %s.\n",
        shown(s.baseDesign).c_str(), shown(board).c_str());
  }
  return 0;
}

// The text of a board length as the session's numbers are written.
std::string lengthText(const SessionLengths& lengths, float length) {
  // The step count is 64 bits wide but the session's text form takes 32. A board length too large
  // for that is printed as the plain board value instead of being cut down to a wrong number.
  const int64_t steps = lengths.steps(length);
  if (steps >= INT32_MIN && steps <= INT32_MAX) return lengths.text(static_cast<int32_t>(steps));
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(length));
  return text;
}

std::string realText(float value) {
  // %g drops trailing zeros, so a rotation of 90 is logged as "90" and not "90.000000".
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// The router turned a part when its rotation differs from the whole degrees
// the design file gave it (the back side's counted the other way round).
bool sameRotation(float board, bool back, float session) {
  // The sign is turned before the fraction is dropped. A back side part at 90.7 gives -90; against
  // a session rotation of 270 the difference is -360, which fmod brings to zero, so the two agree.
  const double given = std::trunc(static_cast<double>(back ? -board : board));
  double difference = std::fmod(given - static_cast<double>(session), 360.0);
  if (difference < 0) difference += 360.0;
  // The difference now lies on a circle, where 359.5 is as near to zero as 0.5. Both ends are
  // accepted, and a difference of exactly one degree counts as a turn.
  return difference < 1.0 || difference > 359.0;
}

// A warning for every part the session places elsewhere than the board.
void warnAboutPlacement(const SessionLengths& lengths) {
  // Nothing is moved here: each entry ends in silence or in one warning, and the board's own
  // placement stands. The lengths passed in must be those of the session's placement, which may
  // differ from those of its routes.
  for (const SessionPlace& place : session().places) {
    const CompInst* inst = place.component;
    const std::string name = shown(place.name);
    if (inst == nullptr) {
      logPrintf(
          "# WARNING: the session places %s, which the board does not have; it is passed "
          "over.\n",
          name.c_str());
      continue;
    }
    // This comes after the test for an unknown part, so a part missing from the board is reported
    // even when its entry gives no position.
    if (!place.placed) continue;
    const std::string x = lengths.text(place.x), y = lengths.text(place.y);
    const std::string rotation = realText(place.rotation);
    // The location is tested as well as the flag because the comparison below reads through it.
    if (inst->placed == 0 || inst->location == nullptr) {
      logPrintf(
          "# WARNING: the session places %s at (%s, %s) rotation %s, the board does not "
          "place it; the board's placement is kept.\n",
          name.c_str(), x.c_str(), y.c_str(), rotation.c_str());
      continue;
    }
    const bool back = inst->flipped != 0;
    // Positions are compared as whole steps of the session, not as floats, so the rounding that
    // the session's resolution brings is not taken for a move. Side and rotation must agree too
    // before the part is passed over.
    if (lengths.steps(inst->location->x) == place.x &&
        lengths.steps(inst->location->y) == place.y && back == place.back &&
        sameRotation(inst->rotation, back, place.rotation)) {
      continue;
    }
    const std::string boardX = lengthText(lengths, inst->location->x);
    const std::string boardY = lengthText(lengths, inst->location->y);
    const std::string boardRotation = realText(inst->rotation);
    // The sides are named only when they differ; otherwise the shorter message says all there is
    // to say.
    if (back == place.back) {
      logPrintf(
          "# WARNING: the session places %s at (%s, %s) rotation %s, the board at (%s, %s) "
          "%s; the board's placement is kept.\n",
          name.c_str(), x.c_str(), y.c_str(), rotation.c_str(), boardX.c_str(), boardY.c_str(),
          boardRotation.c_str());
    } else {
      logPrintf(
          "# WARNING: the session places %s on the %s at (%s, %s) rotation %s, the board "
          "on the %s at (%s, %s) %s; the board's placement is kept.\n",
          name.c_str(), place.back ? "back" : "front", x.c_str(), y.c_str(), rotation.c_str(),
          back ? "back" : "front", boardX.c_str(), boardY.c_str(), boardRotation.c_str());
    }
  }
}

// "2 lines and 1 via", leaving out a count of none; empty when both are.
std::string lines(size_t lineCount, const char* lineNoun, size_t viaCount, const char* viaNoun) {
  // The joining word needs both counts, so 0 and 2 give "2 vias" with nothing before it.
  std::string text;
  if (lineCount != 0) text = counted(lineCount, lineNoun);
  if (lineCount != 0 && viaCount != 0) text += " and ";
  if (viaCount != 0) text += counted(viaCount, viaNoun);
  return text;
}

// Each of the two warnings covers lines and vias together. The sum decides whether it appears and
// whether its wording is singular: one line and one via make two, hence "are" and "they".
void warnAboutCopper(const CopperChanges& changes) {
  const size_t absent = changes.protectedSegmentsAbsent + changes.protectedViasAbsent;
  if (absent != 0) {
    logPrintf("# WARNING: %s of the session %s not on the board; %s not added.\n",
              lines(changes.protectedSegmentsAbsent, "protected wire segment",
                    changes.protectedViasAbsent, "protected via")
                  .c_str(),
              absent == 1 ? "is" : "are", absent == 1 ? "it is" : "they are");
  }
  const size_t gone = changes.boardLinesGone + changes.boardViasGone;
  if (gone != 0) {
    logPrintf(
        "# WARNING: %s of the board %s not in the session (the router removed or rerouted "
        "%s); the board keeps %s.\n",
        lines(changes.boardLinesGone, "line", changes.boardViasGone, "via").c_str(),
        gone == 1 ? "is" : "are", gone == 1 ? "it" : "them", gone == 1 ? "it" : "them");
  }
}

// Where the run stands, so that a memory shortage is reported in the words
// of the step it interrupted.
enum class Phase { Starting, ReadingBoard, ReadingSession, Writing };

// Returns 0 once the routed board is written and 1 on failure, after the reason has been logged or
// an interruption has come. `phase` and `names` belong to the caller, which still needs them to
// report a run that broke off midway.
int runSequence(int argc, const char* const* argv, Phase* phase, RunNames* names) {
  // Taken before any file is read, so the figure logged further down shows the memory free at the
  // start.
  uint64_t startMemory = availableMemory();
  setLogFile(nullptr);

  static const char* const inputWhat[] = {"input", "session"};
  if (startProgramRun(argc, argv, 2, "#\n# Korvanth to ORVEX interface translator v2.1.\n",
                      inputWhat, names) != 0) {
    return 1;
  }
  // Both names are required from here on: moreInputs[0] is read below and again when a shortage is
  // reported.
  if (!names->hasInput || names->moreInputs.empty()) {
    logWrite(
        "# ERROR: the board and the session file must be named first: korvanth2orvex "
        "BOARD SESSION [-o OUTPUT] [-log LOGFILE].\n");
    return 1;
  }
  const std::string board = names->inputName;
  const std::string sessionName = names->moreInputs[0];
  // The board is read twice, once for its records and once for its bytes.
  if (isStandardStream(board) || isStandardStream(sessionName)) {
    logWrite(
        "# ERROR: the board and the session must be files: standard input (-) is read "
        "once only.\n");
    return 1;
  }
  // Something like a pipe would have nothing left to give at the second reading.
  if (fileKind(board.c_str()) == FileKind::Other) {
    logPrintf("# ERROR: the board %s is no regular file: it is read twice.\n",
              shown(board).c_str());
    return 1;
  }
  // For demo.pcb the default is demo_routed.pcb. It is stored in `names` as if it had been given,
  // so the checks below and the later steps treat both cases alike.
  if (!names->hasOutput) {
    names->outputName = board;
    addBeforeExtension(names->outputName, "_routed");
    names->hasOutput = true;
  }
  const std::string& output = names->outputName;
  // The routed board never replaces a file it is made from.
  if (sameFile(board, sessionName)) {
    logWrite("#\n# ERROR: Input and session files have same names.\n");
    return 1;
  }
  if (sameFile(board, output)) {
    logWrite("#\n# ERROR: Input and output files have same names.\n");
    return 1;
  }
  if (sameFile(sessionName, output)) {
    logWrite("#\n# ERROR: Session and output files have same names.\n");
    return 1;
  }
  // The log must not share the output's file either, and this has to be known before the next call
  // opens it.
  if (refuseLogOn(*names, output, "output")) return 1;
  openLogFile(names, Program);

  logPrintf("#\n# ORVEX ASCII file %s\n", shown(board).c_str());
  logPrintf("# and KORVANTH session file %s\n", shown(sessionName).c_str());
  logWrite("# will be written back into ORVEX ASCII format.\n");
  logPrintf("# The routed ORVEX ASCII file will be named %s\n",
            shownOutputName(output.c_str()).c_str());
  logPrintf("#\n# %llu bytes free.\n", static_cast<unsigned long long>(startMemory));

  *phase = Phase::ReadingBoard;
  clearReadFailure();
  // The board as it was opened: the routed board must not replace it.
  FileIdentity input;
  // The choice is set before reading, since the items are skipped while the board is read; the
  // list is logged after reading succeeds.
  listSkippedItems(names->listSkipped);
  if (readInput(board.c_str(), nullptr, &input) != 0) {
    // An interruption is the reason of the end, not a fault of the input.
    if (interruptionSignal() == 0) logReadingAborted(board.c_str());
    return 1;
  }
  logSkippedItems();
  *phase = Phase::ReadingSession;
  clearReadFailure();
  // The index is built from design() as it stands, so the board must be completely read by now.
  // The session reader looks up its nets, layers, padstacks and parts through it.
  BoardNames boardNames;
  if (readSessionFile(sessionName.c_str(), boardNames) != 0) {
    if (interruptionSignal() == 0) logReadingAborted(sessionName.c_str());
    return 1;
  }
  const Session& s = session();
  // A session without a routes part is refused rather than treated as one with no new copper,
  // which would give a plain copy of the board.
  if (s.routesParts == 0) {
    logPrintf("#\n# ERROR: the session file %s has no routes part: it holds no copper to add.\n",
              shown(sessionName).c_str());
    return 1;
  }
  if (checkBaseDesign(board) != 0) return 1;

  const char* units = designUnits();
  // The session's own resolution comes first. Without one, its counts are taken to be in the steps
  // of the design file, which follow from the board's units.
  const SessionResolution routes = s.routesResolution.unit != SessionUnit::None
                                       ? s.routesResolution
                                       : designFileResolution(units);
  const SessionLengths lengths(routes, units);
  // Placement may carry a resolution of its own and otherwise shares that of the routes. Using the
  // wrong one would scale every position and report parts that never moved.
  warnAboutPlacement(SessionLengths(
      s.placementResolution.unit != SessionUnit::None ? s.placementResolution : routes, units));
  // The routes' lengths serve both this comparison and the text of the new items, so counts are
  // read and written on one scale.
  const CopperChanges changes = compareCopper(lengths);
  warnAboutCopper(changes);

  // The board is copied from its file as it is, the new copper added.
  std::string bytes;
  int error = 0;
  if (!readWholeFile(board.c_str(), &bytes, &error)) {
    logPrintf("#\n# ERROR: cannot read file %s again (%s).\n", shown(board).c_str(),
              errorText(error));
    return 1;
  }
  // Its bytes must be those of the file that was read.
  if (!sameIdentity(identityOf(board.c_str()), input)) {
    // The places in design() are offsets into the file of the first reading, and in another file's
    // bytes they would point at unrelated text. The identity is taken after the second reading, so
    // a replacement made between the two readings shows up.
    logPrintf("#\n# ERROR: the board %s was replaced while it was read.\n", shown(board).c_str());
    return 1;
  }
  std::vector<Insertion> insertions;
  // Planning comes before the output is opened, so a place that cannot be found ends the run with
  // no routed board begun.
  if (planInsertions(changes, lengths, bytes, &insertions) != 0) return 1;
  *phase = Phase::Writing;
  logPrintf("#\n# Writing routed ORVEX ASCII file %s.\n", shownOutputName(output.c_str()).c_str());
  // The identity from the first reading goes along so that opening the output can still refuse the
  // board itself, even if the name has come to point at it since the check above.
  if (writeRoutedBoard(bytes, insertions, output.c_str(), input) != 0) return 1;
  // A set counts each layer once: three wires on two layers give "2 layers". Vias add no layer to
  // the count.
  std::unordered_set<const Layer*> layers;
  for (const NewLine& line : changes.lines) layers.insert(line.layer);
  logPrintf("# %s and %s added on %s.\n", counted(changes.lines.size(), "wire").c_str(),
            counted(changes.vias.size(), "via").c_str(), counted(layers.size(), "layer").c_str());

  logWrite("#\n# The Korvanth to ORVEX translation is complete.\n");
  logPrintf("# The routed ORVEX ASCII file is %s.\n#\n", shownOutputName(output.c_str()).c_str());
  logPrintf("# %llu bytes used.\n", static_cast<unsigned long long>(peakResidentMemory()));
  return 0;
}

}  // namespace

// The adjacent pieces join into one string, so each line needs its own line end.
const char* routeBackUsageText() {
  return "Usage: korvanth2orvex BOARD SESSION [-o OUTPUT] [-log LOGFILE] [--list-skipped]\n"
         "                      [-- BOARD SESSION]\n"
         "       korvanth2orvex --help | -h\n"
         "       korvanth2orvex --version\n"
         "\n"
         "Writes the copper a router added in the KORVANTH session file SESSION back\n"
         "into the ORVEX ASCII board BOARD that its design file was made from.\n"
         "\n"
         "Options:\n"
         "  -o OUTPUT       the routed board (default: BOARD with _routed before its\n"
         "                  extension); - writes it to standard output, and the log to\n"
         "                  standard error unless -log names a file\n"
         "  -log LOGFILE    write the log into LOGFILE instead of standard output\n"
         "  --list-skipped  list in the log the kinds of items the board's reader skipped\n"
         "  --              end of the options: the next words are BOARD and SESSION,\n"
         "                  even when they begin with -\n"
         "  --help, -h      print this text and exit\n"
         "  --version       print the version and exit\n"
         "\n"
         "The log holds the progress, warning and error lines of the run, each\n"
         "beginning with \"#\". When reading fails, the line\n"
         "\"# ERROR: NAME:LINE: REASON.\" says where and why.\n"
         "\n"
         "Exit status: 0 once the routed board is written, 1 after any failure.\n"
         "\n"
         "The manual page korvanth2orvex(1) describes every log line: man korvanth2orvex\n";
}

int runRouteBack(int argc, const char* const* argv) {
  // Help and version requests end here, before any log is set up or file name checked.
  if (int status = 0; answerConsoleRequest(argc, argv, Program, routeBackUsageText(), &status)) {
    return status;
  }

  // The steps below hold references to these two, so they must live until runProgram returns.
  Phase phase = Phase::Starting;
  RunNames names;
  RunSteps steps;
  steps.sequence = [&] { return runSequence(argc, argv, &phase, &names); };
  steps.reportShortage = [&] {
    // The readers are finished by this phase, so the message names the output and no input is
    // reported as aborted.
    if (phase == Phase::Writing) {
      logWrite("# ERROR: memory shortage while writing the routed board.\n");
      return;
    }
    // The size of the failed request is not known here.
    logMessage(MessageCode::MemoryShortage, nullptr, nullptr, -1);
    if (phase == Phase::ReadingBoard) logReadingAborted(names.inputName.c_str());
    // The session's name exists here because this phase is entered only after runSequence has
    // checked for it. A shortage while starting names no file.
    if (phase == Phase::ReadingSession) logReadingAborted(names.moreInputs[0].c_str());
  };
  steps.abandonOutput = abandonOutputFile;
  // A refused run never created its log file: the lines held for it go to
  // standard output.
  steps.logInFile = [&] { return phase != Phase::Starting && logIsOpen(names); };
  // The text grows with the names known so far: "writing back failed" before the command line is
  // understood, and "writing back of S into B failed" once both files are named.
  steps.failure = [&] {
    std::string failure = "writing back";
    if (!names.moreInputs.empty()) failure += " of " + shown(names.moreInputs[0]);
    if (names.hasInput) failure += " into " + shown(names.inputName);
    return failure + " failed";
  };
  return runProgram(Program, names, steps);
}
