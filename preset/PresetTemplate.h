#pragma once

/** The fixed text every preset carries around its samples: the sampler's user interface,
    the groups section's envelope and volume, and the effects chain.

    The generator puts the group of samples in place of the closing groups tag and changes
    nothing else, so every character here (the empty line before that tag and the two
    blanks of the last line included) ends up in each written document.
*/
extern const char* const presetTemplateText;
