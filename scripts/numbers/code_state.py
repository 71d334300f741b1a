"""Which code a table of figures describes, in words a reader can act on."""

import subprocess

# What this script itself rewrites does not count as a change to the code measured.
NOT_CODE = [":!README.md", ":!docs"]


def code_stamp(root):
    """'commit abc1234' when the tree holds exactly that commit; otherwise says
    plainly that no commit reproduces the figures. A stamp naming a commit over
    edited or untracked files would send a reader to code that never ran."""
    head = subprocess.run(["git", "rev-parse", "--short", "HEAD"], cwd=root, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, text=True)
    if head.returncode != 0 or not head.stdout.strip():
        return "code outside any git commit: not reproducible from a commit"
    changes = subprocess.run(["git", "status", "--porcelain", "--untracked-files=normal", "--", ".", *NOT_CODE],
                             cwd=root, stdout=subprocess.PIPE, text=True)
    if changes.returncode != 0 or changes.stdout.strip():
        return f"commit {head.stdout.strip()} with uncommitted changes: not reproducible from a commit"
    return f"commit {head.stdout.strip()}"
