# Shared by the scripts: the Debian packages the project needs and their installation.

# Build: compilers, CMake, Qt, GoogleTest and OpenSSL (the tests write encrypted RAR packages).
# Tests: a virtual X server, CJK fonts, PDF tools, 7-Zip and the RAR readers, CUPS with a PDF
# queue, the icon theme, and the tools that build and check the Debian package and its desktop
# files. Fuzzing: clang. Benchmarks: peers.
DOLVANE_BUILD_PACKAGES=(build-essential cmake ninja-build qt6-base-dev libgl-dev libgtest-dev libgmock-dev libcups2-dev libssl-dev
    libqt6svg6 qt6-image-formats-plugins qt6-translations-l10n adwaita-icon-theme fonts-arphic-uming fonts-wqy-zenhei)
DOLVANE_TEST_PACKAGES=(xvfb xauth poppler-utils 7zip unar libarchive-tools unrar-free cups printer-driver-cups-pdf
    dpkg-dev file lintian desktop-file-utils xdg-utils libfile-mimeinfo-perl shared-mime-info)
DOLVANE_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
DOLVANE_BENCH_PACKAGES=(libbenchmark-dev libpugixml-dev libxml2-dev)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs whichever of the given packages are missing; apt-get update runs once.
install_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    if [ -z "${DOLVANE_APT_UPDATED:-}" ]; then
        as_root apt-get update -qq
        export DOLVANE_APT_UPDATED=1
    fi
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

njobs() {
    nproc 2>/dev/null || echo 2
}
