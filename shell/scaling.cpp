#include "shell/scaling.h"

int g_screen_width = 0;
int g_screenHeight = 0;
float g_scale_X = 0;
float g_scale_Y = 0;

void setScreenWidth(int w)
{
    g_screen_width = w;
}

void setScreenHeight(int h)
{
    g_screenHeight = h;
}

int getScreenWidth()
{
    return g_screen_width;
}

int getScreenHeight()
{
    return g_screenHeight;
}

void setScaleValX(int w)
{
    g_scale_X = static_cast<float>(w / 640.0);
}

void setScaleValY(int h)
{
    g_scale_Y = static_cast<float>(h / 1136.0);
}

float getScaleValX()
{
    return g_scale_X;
}

float getScaleValY()
{
    return g_scale_Y;
}

// The product stays in single precision and only the division is done in double: every
// layout position depends on these exact roundings, so keep the steps as they are.
float getScaleRateX(float x)
{
    const float product = static_cast<float>(g_screen_width) * x;
    return static_cast<float>(product / 640.0);
}

float getScaleRateY(float y)
{
    const float product = static_cast<float>(g_screenHeight) * y;
    return static_cast<float>(product / 1136.0);
}
