# Shared by the scripts: the repository root, the JDK of the javac on PATH, the core count.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ -z "${JAVA_HOME:-}" ] && command -v javac >/dev/null 2>&1; then
  JAVA_HOME="$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")"
  export JAVA_HOME
fi
jobs="$(nproc 2>/dev/null || echo 4)"

configure() {  # configure BUILD_DIR [cmake options...]
  local dir="$1"; shift
  cmake -S "$root" -B "$root/$dir" -G Ninja "$@" >/dev/null
}
