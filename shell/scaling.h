#pragma once

// The 640 x 1136 design space mapped onto the screen by two independent factors. All four
// values are 0 until the splash screen records them.
extern int g_screen_width;
extern int g_screenHeight;
extern float g_scale_X;
extern float g_scale_Y;

void setScreenWidth(int w);
void setScreenHeight(int h);
int getScreenWidth();
int getScreenHeight();
void setScaleValX(int w);
void setScaleValY(int h);
float getScaleValX();
float getScaleValY();
// W * x / 640 and H * y / 1136.
float getScaleRateX(float x);
float getScaleRateY(float y);
