#include "shell/asset_names.h"

std::string fishFrameName(const std::string& prefix, int frame)
{
    return prefix + std::to_string(frame) + ".png";
}

std::string digitPictureName(int digit)
{
    return "num_0" + std::to_string(digit) + ".png";
}

// The leading zero is part of the name, not padding: mark 10 is "splash_mark_010.png".
std::string splashMarkName(int n)
{
    return "splash_mark_0" + std::to_string(n) + ".png";
}

std::string crabFrameName(int n)
{
    return "crab_0" + std::to_string(n) + ".png";
}
