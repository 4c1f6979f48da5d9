// The addresses of the web pages the panel opens.
#pragma once

/** The web pages the panel opens in the browser. */
namespace WebAddresses
{
    /** The maker's home page, behind the promotional line. */
    inline constexpr const char* homePage = "https://www.kelvaro.com/";

    /** Where the Decent Sampler plug-in can be downloaded. */
    inline constexpr const char* download = "https://www.decentsamples.com/product/decent-sampler-plugin/";

    /** The maker's licence agreement for this program. */
    inline constexpr const char* licence = "https://www.kelvaro.com/quillory/eula";
} // namespace WebAddresses
