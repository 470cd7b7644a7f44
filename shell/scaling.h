#pragma once

// The 640 x 1136 design space mapped onto the screen by two independent factors, kept by the
// running session (shell/session.h). All four values are 0 until the splash screen records them.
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
