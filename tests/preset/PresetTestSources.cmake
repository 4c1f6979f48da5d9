# The preset core's unit tests, for the Linux and the Windows build alike (tests/CMakeLists.txt
# and tests/windows/WindowsTests.cmake add each platform's own): paths from tests/.
set (presetTestSources
    preset/AudioFileFinderTests.cpp
    preset/FileNameCheckTests.cpp
    preset/PresetDocumentTests.cpp
    preset/PresetGeneratorTests.cpp
    preset/PresetTemplateTests.cpp)
