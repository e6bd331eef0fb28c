#pragma once

// Registers Vex.TutorialManager with the content registry and installs the tutorial's step checks into
// the controls that advance it. Safe to call more than once.
void registerTutorial();
