#include "script/ast.h"

namespace script {

namespace {

bool isChain(const ExprPtr &e)
{
    return e
           && (e->kind == ExprKind::Binary || e->kind == ExprKind::Member || e->kind == ExprKind::Unary
               || e->kind == ExprKind::Paren);
}

} // namespace

void releaseTree(ExprPtr &root) noexcept
{
    if (!isChain(root))
        return;
    try {
        std::vector<ExprPtr> stack;
        stack.push_back(std::move(root));
        while (!stack.empty()) {
            ExprPtr cur = std::move(stack.back());
            stack.pop_back();
            // Children move to the stack; cur then dies without anything below it.
            auto take = [&](ExprPtr &child) {
                if (isChain(child))
                    stack.push_back(std::move(child));
            };
            switch (cur->kind) {
            case ExprKind::Binary:
                take(static_cast<BinaryExpr *>(cur.get())->left);
                take(static_cast<BinaryExpr *>(cur.get())->right);
                break;
            case ExprKind::Member: take(static_cast<MemberExpr *>(cur.get())->object); break;
            case ExprKind::Unary: take(static_cast<UnaryExpr *>(cur.get())->operand); break;
            case ExprKind::Paren: take(static_cast<ParenExpr *>(cur.get())->inner); break;
            default: break;
            }
        }
    } catch (...) {
        // No memory for the stack: what is left is freed by the destructors.
    }
}

} // namespace script
