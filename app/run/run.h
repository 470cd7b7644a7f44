#pragma once

namespace shoal {

// `shoal --headless ...`: the whole game on the headless backend, driven by a script.
int runHeadless(int argc, char** argv);
// `shoal sim ...`: bots play levels headless and print a balance table.
int runSim(int argc, char** argv);

} // namespace shoal
