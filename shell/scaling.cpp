#include "shell/scaling.h"

#include "shell/session.h"

void setScreenWidth(int w)
{
    session().screenWidth = w;
}

void setScreenHeight(int h)
{
    session().screenHeight = h;
}

int getScreenWidth()
{
    return session().screenWidth;
}

int getScreenHeight()
{
    return session().screenHeight;
}

void setScaleValX(int w)
{
    session().scaleX = static_cast<float>(w / 640.0);
}

void setScaleValY(int h)
{
    session().scaleY = static_cast<float>(h / 1136.0);
}

float getScaleValX()
{
    return session().scaleX;
}

float getScaleValY()
{
    return session().scaleY;
}

// The product stays in single precision and only the division is done in double: every
// layout position depends on these exact roundings, so keep the steps as they are.
float getScaleRateX(float x)
{
    const float product = static_cast<float>(session().screenWidth) * x;
    return static_cast<float>(product / 640.0);
}

float getScaleRateY(float y)
{
    const float product = static_cast<float>(session().screenHeight) * y;
    return static_cast<float>(product / 1136.0);
}
