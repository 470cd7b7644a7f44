#pragma once

#include <string>

// The rules by which the game builds picture names from numbers.
std::string fishFrameName(const std::string& prefix, int frame); // prefix, 1-4, ".png"
std::string digitPictureName(int digit);                         // "num_0" + digit + ".png"
std::string splashMarkName(int n);                               // "splash_mark_0" + n + ".png"
std::string crabFrameName(int n);                                // "crab_0" + n + ".png"
