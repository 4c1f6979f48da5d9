/*
 * Gives the program its entry point, through which JUCE starts the application object.
 */
#include "QuilloryApplication.h"

START_JUCE_APPLICATION (QuilloryApplication)
